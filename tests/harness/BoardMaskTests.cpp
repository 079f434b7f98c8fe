// The board as a bit mask, which the bot's search and the rules-only simulation stand on:
// on many random boards its fit test, full lines and the bot's choice agree with a plain
// walk over the cells (the bot's choice as it was made cell by cell).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "harness/AutoPlayer.h"
#include "harness/BoardMask.h"
#include "platform/core/Random.h"
#include "scenes/GameData.h"

namespace {

using Orvo::GridCoordinate;
using Orvo::app::BlockMask;
using Grid = std::array<std::array<bool, 8>, 8>; // [x][y]

// Runs the mask operations and a cell-by-cell walk side by side on seeded random boards. For each
// placement that fits, it compares the cell count, the number of completed lines and their exact
// cells; for each filled slot, whether the block fits anywhere; and for each board, the bot's
// move. The fit test here guards the other helpers, which index the grid without checking bounds.
bool Fits(const Grid& g, const std::vector<GridCoordinate>& offsets, int ax, int ay) {
    for (const GridCoordinate& d : offsets) {
        int x = ax + d.x, y = ay + d.y;
        if (x < 0 || x > 7 || y < 0 || y > 7 || g[x][y])
            return false;
    }
    return true;
}

// Rates a placement that is known to fit: 100 for each full line after the move, plus one for each
// snug side.
int ReferenceScore(const Grid& grid, const std::vector<GridCoordinate>& offsets, int ax, int ay) {
    Grid g = grid;
    for (const GridCoordinate& d : offsets)
        g[ax + d.x][ay + d.y] = true;
    int lines = 0;
    for (int i = 0; i < 8; ++i) {
        bool row = true, column = true;
        for (int j = 0; j < 8; ++j) {
            row = row && g[j][i];
            column = column && g[i][j];
        }
        lines += (row ? 1 : 0) + (column ? 1 : 0);
    }
    // Neighbours are looked up in the grid before the move, so cells of the block do not count for
    // each other. Two cells across at (0, 0) and (1, 0) on an empty board score 3: left and lower
    // edge for the first, lower edge for the second.
    int snug = 0;
    for (const GridCoordinate& d : offsets) {
        int x = ax + d.x, y = ay + d.y;
        const int nx[4] = {x - 1, x + 1, x, x};
        const int ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k)
            if (nx[k] < 0 || nx[k] > 7 || ny[k] < 0 || ny[k] > 7 || grid[nx[k]][ny[k]])
                ++snug;
    }
    return lines * 100 + snug;
}

// The full rows and columns through the placed cells; checks `full` holds exactly them.
int ReferenceLinesThrough(const Grid& grid, const std::vector<GridCoordinate>& offsets, int ax,
                          int ay, uint64_t full) {
    Grid g = grid;
    // Marks the lines the block touches. Only these may count, so a random line that was already
    // full elsewhere is left out.
    std::array<bool, 8> rows{}, columns{};
    for (const GridCoordinate& d : offsets) {
        g[ax + d.x][ay + d.y] = true;
        columns[ax + d.x] = rows[ay + d.y] = true;
    }
    int lines = 0;
    uint64_t cells = 0;
    for (int i = 0; i < 8; ++i) {
        // Starting from the mark makes an untouched line false at once, however full it is.
        bool row = rows[i], column = columns[i];
        for (int j = 0; j < 8; ++j) {
            row = row && g[j][i];
            column = column && g[i][j];
        }
        lines += (row ? 1 : 0) + (column ? 1 : 0);
        // Setting bits merges the cell where a row and a column cross: one of each gives two lines
        // but 15 cells, not 16.
        for (int j = 0; j < 8; ++j) {
            if (row)
                cells |= Orvo::app::mask::Bit(j, i);
            if (column)
                cells |= Orvo::app::mask::Bit(i, j);
        }
    }
    // A mismatch is recorded without stopping, so the line count is still returned and compared by
    // the caller.
    EXPECT_EQ(full, cells);
    return lines;
}

// Shifts each kind so that its first cell is (0, 0); cells (1, 2) and (2, 2) become (0, 0) and (1,
// 0). The anchor is thus where the first cell lies, and other offsets may be negative.
std::vector<std::vector<GridCoordinate>> ShippedOffsets() {
    std::vector<std::vector<GridCoordinate>> all;
    for (const Orvo::app::BlockKind& kind : Orvo::app::ReadBlockKinds().kinds) {
        std::vector<GridCoordinate> offsets;
        for (const GridCoordinate& c : kind.cells)
            offsets.emplace_back(c.x - kind.cells[0].x, c.y - kind.cells[0].y);
        all.push_back(offsets);
    }
    return all;
}

TEST(BoardMaskTest, AgreesWithAWalkOverTheCells) {
    const auto kinds = ShippedOffsets();
    ASSERT_FALSE(kinds.empty());
    engine::Random::Seed(31);
    for (int round = 0; round < 3000; ++round) {
        // Boards from empty to nearly full, with a few nearly full lines.
        const float density = engine::Random::Value01();
        Grid grid{};
        uint64_t filled = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (engine::Random::Value01() < density) {
                    grid[x][y] = true;
                    filled |= Orvo::app::mask::Bit(x, y);
                }
        // A slot skipped below stays a default mask, standing for an empty place in the tray.
        std::array<BlockMask, 3> slots;
        std::array<const std::vector<GridCoordinate>*, 3> offsets{};
        for (size_t s = 0; s < 3; ++s) {
            if (engine::Random::Range(0, 5) == 0)
                continue; // an empty slot
            offsets[s] = &kinds[engine::Random::Range(0, static_cast<int>(kinds.size()))];
            slots[s] = BlockMask(*offsets[s]);
        }

        int best = -1, bestSlot = -1, bestX = -1, bestY = -1;
        for (size_t s = 0; s < 3; ++s) {
            if (!offsets[s])
                continue;
            bool anywhere = false;
            // The first offset is (0, 0), so an anchor off the board can never fit and these 64
            // anchors cover every placement.
            for (int ax = 0; ax < 8; ++ax)
                for (int ay = 0; ay < 8; ++ay) {
                    if (!Fits(grid, *offsets[s], ax, ay))
                        continue;
                    anywhere = true;
                    const int score = ReferenceScore(grid, *offsets[s], ax, ay);
                    // Only a strictly better score replaces the best, so ties go to the first move
                    // met in this walk order.
                    if (score > best) {
                        best = score;
                        bestSlot = static_cast<int>(s);
                        bestX = ax;
                        bestY = ay;
                    }
                    // The cells placed there, and the lines they complete.
                    const uint64_t piece = slots[s].At(ax, ay);
                    // Shows that shifting the mask to the anchor lost no cell and merged none.
                    ASSERT_EQ(Orvo::app::CellCount(piece), static_cast<int>(offsets[s]->size()));
                    int lines = 0;
                    // Takes the board after the placement, with the piece naming the lines to look
                    // at, and writes their number to the last argument. Both results must be ready
                    // before the reference check below uses them.
                    const uint64_t full = Orvo::app::FullLinesThrough(filled | piece, piece, lines);
                    EXPECT_EQ(lines, ReferenceLinesThrough(grid, *offsets[s], ax, ay, full))
                        << "round " << round;
                }
            // Compared only after all anchors were tried; one that fits is enough to make it true.
            EXPECT_EQ(slots[s].FitsAnywhere(filled), anywhere) << "round " << round;
        }
        int slot = -1, x = -1, y = -1;
        const bool found = Orvo::app::AutoPlayer::BestMove(filled, slots, slot, x, y);
        // A fatal check, because after a disagreement here comparing the slot and the coordinates
        // would mean nothing.
        ASSERT_EQ(found, best >= 0) << "round " << round;
        if (found) {
            EXPECT_EQ(slot, bestSlot) << "round " << round;
            EXPECT_EQ(x, bestX) << "round " << round;
            EXPECT_EQ(y, bestY) << "round " << round;
        }
    }
}

} // namespace
