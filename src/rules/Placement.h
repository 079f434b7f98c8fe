// A placement applied to the model in one step: the landing cells filled, the element points
// and line bonus scored, the placed block gone from its slot (and three new ones drawn when it
// was the last), the completed lines emptied, and whether any offered block still fits. The
// step answers what happened, for the animation that shows it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rules/BoardModel.h"
#include "rules/CellList.h"
#include "rules/RandomSource.h"
#include "rules/ScoreModel.h"
#include "rules/TrayModel.h"

namespace Orvo::rules {

// The whole game as plain values.
struct GameModel {
    BoardModel board;
    TrayModel tray;
    ScoreModel score;
};

// Whether a step works out the breaking waves for an animation: the line pass with its
// breaking orders (rules::BoardModel::HandleBreakingElements), which walks each line from the
// landing cells. A game played by the rules alone needs only which lines break.
enum class Waves { Find, Skip };

struct PlacementStep {
    // False when the placement was not possible (an empty slot, a landing cell off the board,
    // filled or listed twice): nothing changed.
    bool placed = false;
    int slot = -1;
    GridElementType type = GridElementType::Gray;
    CellList landing;
    int32_t elementPoints = 0;
    int32_t brokenLines = 0;
    int32_t linePoints = 0;
    // The cells of the completed lines in breaking waves: by breaking order, and within one
    // order as the lines were found; `breakingOrders[i]` is the order of `breaking[i]`. With
    // the waves skipped: the same cells column by column, every order 0.
    CellList breaking;
    std::array<int32_t, CELL_COUNT> breakingOrders{};
    // The tray was empty after the placement and three new blocks were drawn.
    bool refilled = false;
    // Some offered block fits the board that the placement left.
    bool anyFits = false;
};

// Places the block of `slot` on `landing` (its elements' cells, in element order). With
// `refill` false an emptied tray is not refilled (the tutorial offers the next blocks).
PlacementStep PlaceBlock(GameModel& game, int slot, std::span<const GridCoordinate> landing,
                         bool refill, RandomSource& random, Waves waves = Waves::Find);
PlacementStep PlaceBlock(BoardModel& board, TrayModel& tray, ScoreModel& score, int slot,
                         std::span<const GridCoordinate> landing, bool refill, RandomSource& random,
                         Waves waves = Waves::Find);

// Whether some offered block fits the board; `fits` (if given) answers for each slot (false
// for an empty one).
bool CheckAvailableSpaceForBlocks(const BoardModel& board, const TrayModel& tray,
                                  std::array<bool, TrayModel::SLOT_COUNT>* fits = nullptr);

} // namespace Orvo::rules
