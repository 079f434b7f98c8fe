// A block's shape as a mask over the board, which the fit test, the bot's search and the
// simulation stand on: on many random boards the cells it covers, where it fits and the lines
// a placement completes agree with a plain walk over the cells.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "rules/BlockShape.h"
#include "rules/BoardModel.h"
#include "rules/RulesFixtures.h"
#include "scenes/GameData.h"
#include "support/ReferenceGrid.h"

namespace {

using Orvo::GridCoordinate;
using Orvo::rules::BlockShape;
using test::Fits;
using test::Grid;

// The rows and columns full once the block stands at (ax, ay), among those it passes through.
int ReferenceLines(const Grid& grid, const std::vector<GridCoordinate>& offsets, int ax, int ay) {
    Grid g = grid;
    std::array<bool, 8> rows{}, columns{};
    for (const GridCoordinate& d : offsets) {
        g[ax + d.x][ay + d.y] = true;
        columns[ax + d.x] = rows[ay + d.y] = true;
    }
    int lines = 0;
    for (int i = 0; i < 8; ++i) {
        bool row = rows[i], column = columns[i];
        for (int j = 0; j < 8; ++j) {
            row = row && g[j][i];
            column = column && g[i][j];
        }
        lines += (row ? 1 : 0) + (column ? 1 : 0);
    }
    return lines;
}

TEST(BlockShapeTest, AgreesWithAWalkOverTheCells) {
    std::vector<std::vector<GridCoordinate>> kinds;
    for (const Orvo::BlockData& kind : Orvo::app::ReadBlockKinds().rules.blocks)
        kinds.push_back(kind.cells);
    ASSERT_FALSE(kinds.empty());
    test::rules::SeededRandom random(31);
    for (int round = 0; round < 3000; ++round) {
        // Boards from empty to nearly full.
        const float density = random.Value();
        Grid grid{};
        Orvo::rules::BoardModel board;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (random.Value() < density) {
                    grid[x][y] = true;
                    board.Fill(x, y, Orvo::GridElementType::Red);
                }
        const std::vector<GridCoordinate>& offsets =
            kinds[static_cast<size_t>(random.Range(0, static_cast<int>(kinds.size())))];
        const BlockShape shape(offsets);
        bool anywhere = false;
        for (int ax = 0; ax < 8; ++ax)
            for (int ay = 0; ay < 8; ++ay) {
                bool onBoard = true;
                uint64_t cells = 0;
                for (const GridCoordinate& d : offsets) {
                    onBoard = onBoard && Orvo::rules::OnGrid(ax + d.x, ay + d.y);
                    if (onBoard)
                        cells |= Orvo::rules::Bit(ax + d.x, ay + d.y);
                }
                ASSERT_EQ(shape.OnBoard(ax, ay), onBoard) << "round " << round;
                if (!onBoard)
                    continue;
                ASSERT_EQ(shape.At(ax, ay), cells) << "round " << round;
                if (!Fits(grid, offsets, ax, ay))
                    continue;
                anywhere = true;
                std::vector<GridCoordinate> landing;
                for (const GridCoordinate& d : offsets)
                    landing.emplace_back(ax + d.x, ay + d.y);
                Orvo::rules::BoardModel copy = board;
                Orvo::rules::CellList breaking;
                EXPECT_EQ(copy.HandleBreakingElements(landing, cells, breaking),
                          ReferenceLines(grid, offsets, ax, ay))
                    << "round " << round;
            }
        EXPECT_EQ(board.CheckIfAvailableForBlock(shape), anywhere) << "round " << round;
    }
}

} // namespace
