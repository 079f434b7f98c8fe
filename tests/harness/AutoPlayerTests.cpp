// The bot's choice of move on the model: on many random boards and trays it is the first best
// move by a plain walk over the cells (lines completed first, then snug placements), slot by
// slot, column by column, row by row.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "harness/AutoPlayer.h"
#include "platform/core/Random.h"
#include "scenes/GameData.h"
#include "support/ReferenceGrid.h"

namespace {

using Orvo::GridCoordinate;
using test::Fits;
using test::Grid;

// Checks the bot's move against a brute-force walk on seeded random boards. Each board is built
// twice in one pass, as a grid of flags for the walk and as a 64-bit mask for the bot. The score
// function here rates one placement and indexes the grid unchecked, so the fit test must come
// first.
int ReferenceScore(const Grid& grid, const std::vector<GridCoordinate>& offsets, int ax, int ay) {
    Grid g = grid;
    for (const GridCoordinate& d : offsets)
        g[ax + d.x][ay + d.y] = true;
    // Lines that were full before the move count too, but they add the same amount to every move
    // on that board and so never change which is best.
    int lines = 0;
    for (int i = 0; i < 8; ++i) {
        bool row = true, column = true;
        for (int j = 0; j < 8; ++j) {
            row = row && g[j][i];
            column = column && g[i][j];
        }
        lines += (row ? 1 : 0) + (column ? 1 : 0);
    }
    // Counts sides that meet the edge or a cell filled before the move; reading the old grid keeps
    // the block's own cells out. A single cell at (0, 0) on an empty board scores 2.
    int snug = 0;
    for (const GridCoordinate& d : offsets) {
        int x = ax + d.x, y = ay + d.y;
        const int nx[4] = {x - 1, x + 1, x, x};
        const int ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k)
            if (nx[k] < 0 || nx[k] > 7 || ny[k] < 0 || ny[k] > 7 || grid[nx[k]][ny[k]])
                ++snug;
    }
    // A cell has four sides, so for blocks of fewer than 25 cells one more line outweighs any
    // snugness.
    return lines * 100 + snug;
}

TEST(AutoPlayerTest, BestMoveIsTheFirstBestOfAWalkOverTheCells) {
    std::vector<std::vector<GridCoordinate>> kinds;
    for (const Orvo::BlockData& kind : Orvo::app::ReadBlockKinds().rules.blocks)
        kinds.push_back(kind.cells);
    ASSERT_FALSE(kinds.empty());
    engine::Random::Seed(31);
    for (int round = 0; round < 3000; ++round) {
        const float density = engine::Random::Value01();
        Grid grid{};
        uint64_t filled = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (engine::Random::Value01() < density) {
                    grid[x][y] = true;
                    filled |= Orvo::rules::Bit(x, y);
                }
        // A slot skipped below keeps its default shape, which the bot must pass over.
        std::array<Orvo::rules::BlockShape, 3> slots;
        std::array<const std::vector<GridCoordinate>*, 3> offsets{};
        for (size_t s = 0; s < 3; ++s) {
            if (engine::Random::Range(0, 5) == 0)
                continue; // an empty slot
            offsets[s] = &kinds[static_cast<size_t>(
                engine::Random::Range(0, static_cast<int>(kinds.size())))];
            slots[s] = Orvo::rules::BlockShape(*offsets[s]);
        }
        int best = -1, bestSlot = -1, bestX = -1, bestY = -1;
        for (size_t s = 0; s < 3; ++s) {
            if (!offsets[s])
                continue;
            for (int ax = 0; ax < 8; ++ax)
                for (int ay = 0; ay < 8; ++ay) {
                    if (!Fits(grid, *offsets[s], ax, ay))
                        continue;
                    const int score = ReferenceScore(grid, *offsets[s], ax, ay);
                    // Strictly greater, so on a tie the earliest slot, then column, then row wins,
                    // as the bot must choose too.
                    if (score > best) {
                        best = score;
                        bestSlot = static_cast<int>(s);
                        bestX = ax;
                        bestY = ay;
                    }
                }
        }
        int slot = -1, x = -1, y = -1;
        const bool found = Orvo::app::AutoPlayer::BestMove(filled, slots, slot, x, y);
        // Scores are never negative, so a best of -1 means that nothing fits; the move is then not
        // compared.
        ASSERT_EQ(found, best >= 0) << "round " << round;
        if (found) {
            EXPECT_EQ(slot, bestSlot) << "round " << round;
            EXPECT_EQ(x, bestX) << "round " << round;
            EXPECT_EQ(y, bestY) << "round " << round;
        }
    }
}

} // namespace
