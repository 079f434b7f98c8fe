/*
 * Plays the game unattended by reading the board and tray, choosing a placement and passing it to
 * the DragDriver as a drag. BeforeFrame is the entry point and needs a rising frame number. It
 * first moves a running drag on, then checks whether the game can take a new one, and only then
 * asks ChooseMove for a slot and cell. ChooseMove follows the tutorial targets when a step is
 * active and otherwise tries each anchor cell for each block, ranking the fits with ScoreMove. The
 * wait set after a replay holds back the next decision, not the drag driver.
 */
#include "app/AutoPlayer.h"

#include <algorithm>
#include <array>

#include "ads/AdmobManager.h"
#include "app/DragDriver.h"
#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "input/PlayerInput.h"
#include "screens/GUIGameOver.h"
#include "tutorial/TutorialData.h"

namespace Orvo::app {
namespace {

using Grid = std::array<std::array<bool, 8>, 8>; // [x][y], true when filled

// Lines the move completes, times 100, plus how many of its cells touch a wall or a filled
// cell: breaking lines first, then snug placements that keep the board open.
int ScoreMove(const Grid& grid, const std::vector<GridCoordinate>& offsets, int ax, int ay) {
    // The block is placed in a copy, because the snug count below needs the board as it was before
    // the move. The indexing is unchecked, so the caller must already have tested that each cell
    // is on the board and free.
    Grid g = grid;
    for (const GridCoordinate& d : offsets)
        g[static_cast<size_t>(ax + d.x)][static_cast<size_t>(ay + d.y)] = true;
    int lines = 0;
    for (int i = 0; i < 8; ++i) {
        // One pass tests the row y = i and the column x = i together, so a block that completes
        // both scores two lines.
        bool row = true, column = true;
        for (int j = 0; j < 8; ++j) {
            row = row && g[static_cast<size_t>(j)][static_cast<size_t>(i)];
            column = column && g[static_cast<size_t>(i)][static_cast<size_t>(j)];
        }
        lines += (row ? 1 : 0) + (column ? 1 : 0);
    }
    int snug = 0;
    // Neighbours are looked up in the old grid, so the block's own cells don't count as contact. A
    // single cell at (0,0) touches two walls and scores 2; if it also completes row 0, its filled
    // neighbour (1,0) makes that 3 and the total 103.
    for (const GridCoordinate& d : offsets) {
        int x = ax + d.x, y = ay + d.y;
        const int nx[4] = {x - 1, x + 1, x, x};
        const int ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k)
            if (nx[k] < 0 || nx[k] > 7 || ny[k] < 0 || ny[k] > 7 ||
                grid[static_cast<size_t>(nx[k])][static_cast<size_t>(ny[k])])
                ++snug;
    }
    return lines * 100 + snug;
}

} // namespace

AutoPlayer::AutoPlayer(engine::InputSystem& input) : m_Drag(std::make_unique<DragDriver>(input)) {}
AutoPlayer::~AutoPlayer() = default;

// Writes slot, cellX and cellY only when it returns true. The cell is the block's anchor, to which
// its relative coordinates are added.
bool AutoPlayer::ChooseMove(int& slot, int& cellX, int& cellY) const {
    GameManager* gm = GameManager::Instance();
    Board* board = gm->board();
    BlockSpawner* spawner = gm->spawner();
    if (!board || !spawner)
        return false;
    // A tutorial step takes its block onto exactly its target cells.
    if (const TutorialData* step = gm->currentTutorialData()) {
        const auto& targets = step->targetPositions;
        for (int s = 0; s < BlockSpawner::SLOT_COUNT; ++s) {
            Block* block = spawner->GetBlock(s);
            if (!block)
                continue;
            const auto& offsets = block->relativeGridCoordinates();
            for (const GridCoordinate& anchor : targets) {
                // Equal counts plus every cell landing on a target mean an exact cover. With
                // targets (3,4) and (4,4) and offsets (0,0) and (1,0), anchor (3,4) matches, while
                // anchor (4,4) fails because (5,4) is no target.
                bool covers = offsets.size() == targets.size();
                for (const GridCoordinate& d : offsets) {
                    GridCoordinate c{anchor.x + d.x, anchor.y + d.y};
                    covers = covers && std::any_of(targets.begin(), targets.end(),
                                                   [c](const GridCoordinate& t) { return t == c; });
                }
                if (covers) {
                    slot = s;
                    cellX = anchor.x;
                    cellY = anchor.y;
                    return true;
                }
            }
        }
        // There is no fallback to the free search during a tutorial step.
        return false;
    }
    Grid grid{};
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            GridElement* cell = board->GetElement(x, y);
            grid[static_cast<size_t>(x)][static_cast<size_t>(y)] = cell && cell->typeData();
        }
    // Starts below zero because a legal move in the open can score 0 and must still be accepted.
    int best = -1;
    for (int s = 0; s < BlockSpawner::SLOT_COUNT; ++s) {
        Block* block = spawner->GetBlock(s);
        if (!block || block->elements().empty())
            continue;
        const auto& offsets = block->relativeGridCoordinates();
        for (int ax = 0; ax < 8; ++ax)
            for (int ay = 0; ay < 8; ++ay) {
                bool fits = true;
                for (const GridCoordinate& d : offsets) {
                    int x = ax + d.x, y = ay + d.y;
                    if (x < 0 || x > 7 || y < 0 || y > 7 ||
                        grid[static_cast<size_t>(x)][static_cast<size_t>(y)]) {
                        fits = false;
                        break;
                    }
                }
                if (!fits)
                    continue;
                int score = ScoreMove(grid, offsets, ax, ay);
                // The strict comparison keeps the first of equal moves: lowest slot, then lowest
                // x, then lowest y.
                if (score > best) {
                    best = score;
                    slot = s;
                    cellX = ax;
                    cellY = ay;
                }
            }
    }
    return best >= 0;
}

void AutoPlayer::BeforeFrame(int64_t frame) {
    // Runs ahead of the early returns so that a drag in progress gets its frame whatever the game
    // state is.
    m_Drag->BeforeFrame(frame);
    if (m_Drag->active() || frame < m_WaitUntil || !GameManager::s_InstanceExists())
        return;
    GameManager* gm = GameManager::Instance();
    if (gm->state() == GameState::Lose) {
        // A player reads the game-over screen for a moment, then presses its replay button
        // (which takes presses once the screen has finished coming in).
        GUIGameOver* gameOver = gm->guiGameOver();
        if (gameOver && gameOver->isShowing() && !gameOver->animating()) {
            gameOver->Replay();
            ++m_Replays;
            // After a replay on frame 100 the next decision comes on frame 130 at the earliest.
            m_WaitUntil = frame + 30;
        }
        return;
    }
    if (gm->state() != GameState::Playing || gm->placingBlock())
        return;
    if (AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing())
        return; // a player waits for the ad to close
    BlockSpawner* spawner = gm->spawner();
    bool anyBlock = false;
    for (int s = 0; spawner && s < BlockSpawner::SLOT_COUNT; ++s)
        anyBlock = anyBlock || spawner->GetBlock(s);
    // Must come before ChooseMove, which would report no move for an empty tray and so trigger a
    // replay in the middle of a game.
    if (!anyBlock)
        return; // the tray is refilling
    int slot = 0, x = 0, y = 0;
    if (!ChooseMove(slot, x, y)) {
        // A restored position where nothing fits: only a replay leaves it.
        gm->Replay();
        ++m_Replays;
        m_WaitUntil = frame + 30;
        return;
    }
    m_Drag->Start(slot, x, y, frame);
    // Counts drags started, before it is known where the block lands.
    ++m_Moves;
}

} // namespace Orvo::app
