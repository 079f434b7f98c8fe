// What the live region says: from one view of the game to the next, what happened — a piece
// placed (its name and cells), the lines it broke and the points, the praise, a new best, a
// tray that arrives, a drop refused and why, the game over and its score, the screens as they
// come up, a tutorial step. One line a frame, built in place.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "board/GridElementType.h"
#include "reader/ReaderText.h"
#include "reader/ReaderView.h"

namespace Orvo::reader {

// What the views do not hold, read from the game when it is needed: the cells of the placement
// that has just begun and of the lines it breaks, the last praise, a tutorial step's cells.
struct GameFacts {
    std::span<const GridCoordinate> landing;
    std::span<const GridCoordinate> breaking;
    std::string_view praise;
    std::span<const GridCoordinate> tutorialTargets;
};

class Announcer {
public:
    // Appends to `out` what happened between `before` and `now`.
    void Observe(const ReaderView& before, const ReaderView& now, const GameFacts& facts,
                 ReaderText& out);

    static void AppendSlot(ReaderText& out, const SlotView& slot);
    static void AppendTray(ReaderText& out, const ReaderView& view);

private:
    struct Placement {
        bool active = false;
        SlotView piece;
        std::array<GridCoordinate, CELL_COUNT> landing{};
        int landingCount = 0;
        std::array<GridCoordinate, CELL_COUNT> breaking{};
        int breakingCount = 0;
        int32_t scoreBefore = 0;
        int32_t spawnedBefore = 0;
        int32_t praiseBefore = 0;
    };

    void Begin(const ReaderView& before, const GameFacts& facts);
    void Finish(const ReaderView& now, const GameFacts& facts, ReaderText& out);
    static void AppendRefusal(const ReaderView& before, ReaderText& out);

    Placement m_Placement;
    bool m_NewBestTold = false;
};

} // namespace Orvo::reader
