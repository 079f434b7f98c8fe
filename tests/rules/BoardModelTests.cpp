// The board's rules on plain values: the fit test over every anchor, the line-breaking pass
// with its breaking orders, and the saved-board text with the colour recount.
#include <gtest/gtest.h>

#include <vector>

#include "rules/BoardModel.h"
#include "rules/RulesFixtures.h"

namespace {

using Orvo::GridCoordinate;
using Orvo::GridElementType;
using Orvo::rules::BoardModel;
using Orvo::rules::CellList;
using test::rules::Board;

constexpr const char* EMPTY = "";
// No cell is free, so there is no anchor to try and even a block without elements finds no place.
constexpr const char* FULL = "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n"
                             "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n";

// One board, one block and the expected answer. The picture's first line is the row y = 7, and
// rows it leaves out are free.
struct FitCase {
    const char* name;
    const char* board;
    // Cells relative to the anchor, with y growing upwards. The list may be empty and need not
    // hold (0, 0).
    std::vector<GridCoordinate> offsets;
    bool fits;
};

TEST(BoardModelTest, FitTestTriesEveryAnchorWithTheAnchorCellOnTheBoardAndFree) {
    // The second cell stands under the anchor. With only row 0 free it would land on y = -1, so
    // nothing fits. With only row 0 full the anchor (0, 2) still works, since it needs just (0, 2)
    // and (0, 1).
    const std::vector<GridCoordinate> downPair = {{0, 0}, {0, -1}};
    const std::vector<FitCase> cases = {
        {"empty board, the cell below the anchor", EMPTY, downPair, true},
        {"only row 0 free: the cell below lies outside",
         "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n........\n",
         downPair, false},
        {"row 0 full, row 1 free: the cell below is filled", "\n\n\n\n\n\n........\nBBBBBBBB\n",
         downPair, true},
        {"one free cell, a single",
         "BBBBBBBB\nBBBBBBBB\nBBBB.BBB\nBBBBBBBB\n"
         "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n",
         {{0, 0}},
         true},
        {"one free cell, a pair",
         "BBBBBBBB\nBBBBBBBB\nBBBB.BBB\nBBBBBBBB\n"
         "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n",
         {{0, 0}, {1, 0}},
         false},
        {"eight across on an empty board",
         EMPTY,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}},
         true},
        {"nine across fits nowhere",
         EMPTY,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}},
         false},
        {"seven to the left", EMPTY, {{0, 0}, {-7, 0}}, true},
        // The anchor must be free even where no element stands on it: only (1, 0) is free,
        // so the anchor (0, 0) that would put the element there is filled.
        {"an anchor without an element must be free",
         "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\nB.BBBBBB\n",
         {{1, 0}},
         false},
        {"no elements, one free cell",
         "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBBB\n"
         "BBBBBBBB\nBBBBBBBB\nBBBBBBBB\nBBBBBBB.\n",
         {},
         true},
        {"no elements on a full board", FULL, {}, false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Board(c.board).CheckIfAvailableForOffsets(c.offsets), c.fits);
    }
}

// Copies the list into a vector for the comparison with an expected one, which goes position by
// position, so the order of the cells counts too.
std::vector<GridCoordinate> Cells(const CellList& list) {
    return {list.begin(), list.end()};
}

// Builds the bit set from the same cells that are passed as a list, so the two arguments of the
// line pass agree. A repeated cell sets its bit once, and no cells give 0.
uint64_t Mask(const std::vector<GridCoordinate>& cells) {
    uint64_t m = 0;
    for (const GridCoordinate& c : cells)
        m |= Orvo::rules::Bit(c.x, c.y);
    return m;
}

// Runs from x = 0 to x = 7, the order in which the line pass is expected to list a full row.
std::vector<GridCoordinate> RowCells(int y) {
    std::vector<GridCoordinate> out;
    for (int x = 0; x < 8; ++x)
        out.emplace_back(x, y);
    return out;
}

struct LineCase {
    const char* name;
    const char* board;
    std::vector<GridCoordinate> landing;
    // Full rows and full columns added together: one cell that completes both gives 2.
    int32_t lines;
    std::vector<GridCoordinate> breaking;
    // Orders along one row (y >= 0) or one column (x >= 0) after the pass.
    int orderRow;
    // Read only when orderRow is negative, so a column case must set orderRow to -1.
    int orderColumn;
    // Eight orders, by x along a row or by y from the bottom up along a column; -1 marks a cell
    // without an order.
    std::vector<int> orders;
};

TEST(BoardModelTest, LinePassFindsTheFullLinesAndOrdersTheirCellsOutwardFromTheLanding) {
    // The row's 8 cells come first, then column 3 from the bottom up. The crossing (3, 5) is
    // already in the list and is left out of the column, which makes 15 cells, each named once.
    std::vector<GridCoordinate> rowThenColumn = RowCells(5);
    for (int y = 0; y < 8; ++y)
        if (y != 5)
            rowThenColumn.emplace_back(3, y);
    // The landing cells are free in the pictures and are not filled before the call, so the pass
    // itself has to count them as filled. An order is the distance from the landing: with (3, 5)
    // landing, (0, 5) gets 3 and (3, 0) gets 5. In the L case (1, 1) breaks with row 1 but ends at
    // -1, because column 1, crossed by the landing cell (1, 0), is not full.
    const std::vector<LineCase> cases = {
        {"one cell completes its row and its column: the row's orders",
         "...C....\n...C....\nRRR.RRRR\n...C....\n...C....\n...C....\n...C....\n...C....\n",
         {{3, 5}},
         2,
         rowThenColumn,
         5,
         -1,
         {3, 2, 1, 0, 1, 2, 3, 4}},
        {"the same drop: the column's orders",
         "...C....\n...C....\nRRR.RRRR\n...C....\n...C....\n...C....\n...C....\n...C....\n",
         {{3, 5}},
         2,
         rowThenColumn,
         -1,
         3,
         {5, 4, 3, 2, 1, 0, 1, 2}},
        {"two cells complete row 0: the crossed columns stay unordered",
         "\n.R......\n\n\nR.......\n\n\n..RRRRRR\n",
         {{0, 0}, {1, 0}},
         1,
         RowCells(0),
         -1,
         0,
         {0, -1, -1, -1, -1, -1, -1, -1}},
        {"an L completes row 1: a full row's cell crossed by a column that is not full",
         "\n\n\n\n\n\n.RRRRRRR\n........\n",
         {{0, 1}, {0, 0}, {1, 0}},
         1,
         RowCells(1),
         1,
         -1,
         {0, -1, 2, 3, 4, 5, 6, 7}},
        {"nothing full: every visited cell but the landing unordered",
         "...R....\n......R.\n\n\n"
         "R.......\n\n\n\n",
         {{3, 3}},
         0,
         {},
         3,
         -1,
         {-1, -1, -1, 0, -1, -1, -1, -1}},
        {"no landing cells", EMPTY, {}, 0, {}, 0, -1, {-1, -1, -1, -1, -1, -1, -1, -1}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pass writes its orders into the board, so each case needs a new one.
        BoardModel board = Board(c.board);
        CellList breaking;
        EXPECT_EQ(board.HandleBreakingElements(c.landing, Mask(c.landing), breaking), c.lines);
        EXPECT_EQ(Cells(breaking), c.breaking);
        std::vector<int> orders;
        for (int i = 0; i < 8; ++i)
            orders.push_back(c.orderRow >= 0 ? board.breakingOrder(i, c.orderRow)
                                             : board.breakingOrder(c.orderColumn, i));
        EXPECT_EQ(orders, c.orders);
    }
}

TEST(BoardModelTest, ASecondPassOverTheSameLandingLeavesTheSameOrdersAndCells) {
    // A drag leaves orders from where the block was before; the placement passes over the
    // landing once more and must find what the last preview found.
    BoardModel board = Board("RRRRRR..\n\n\n\n\n\n\n..BBBBBB\n");
    CellList earlier;
    const std::vector<GridCoordinate> before = {{0, 0}, {1, 0}};
    // Completes row 0 and leaves its orders on the board before the real landing, which completes
    // row 7.
    board.HandleBreakingElements(before, Mask(before), earlier);
    const std::vector<GridCoordinate> landing = {{6, 7}, {7, 7}};
    CellList first, second;
    const int32_t lines = board.HandleBreakingElements(landing, Mask(landing), first);
    std::vector<int> orders;
    for (int i = 0; i < 64; ++i)
        orders.push_back(board.breakingOrder(i % 8, i / 8));
    EXPECT_EQ(board.HandleBreakingElements(landing, Mask(landing), second), lines);
    EXPECT_EQ(Cells(second), Cells(first));
    // Compares the whole board, not just the full row. Only the two passes over the same landing
    // must agree; the test does not ask that the orders left by the earlier one are gone.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(board.breakingOrder(i % 8, i / 8), orders[static_cast<size_t>(i)]) << i;
}

TEST(BoardModelTest, SavedTextListsFilledCellsColumnByColumnAndTheRecountKeepsOtherColours) {
    BoardModel board = Board("C......U\n\n\n\n\n\n\nR......X\n");
    // The picture's first line is y = 7, so C stands at (0, 7) and R at (0, 0). Column 0 is
    // written first, from the bottom up, which puts R (type 3) before C (type 6).
    EXPECT_EQ(board.GetBoardData(),
              R"({"grid":[{"coordX":0,"coordY":0,"type":3},{"coordX":0,"coordY":7,"type":6},)"
              R"({"coordX":7,"coordY":0,"type":0},{"coordX":7,"coordY":7,"type":7}]})");
    // A board without filled cells saves as an empty object, not as an empty grid list.
    EXPECT_EQ(BoardModel().GetBoardData(), "{}");

    // No Blue cell stands on the board, so this count is wrong on purpose: the recount must
    // replace it with 0 rather than add to it.
    board.typeCountDictionary()[GridElementType::Blue] = 9;
    board.ConfigureTypeCountCollection();
    const BoardModel::TypeCounts expected = {
        {GridElementType::Gray, 1}, {GridElementType::Blue, 0},  {GridElementType::Yellow, 0},
        {GridElementType::Red, 1},  {GridElementType::Pink, 0},  {GridElementType::Green, 0},
        {GridElementType::Cyan, 1}, {GridElementType::Purple, 1}};
    EXPECT_EQ(board.typeCountDictionary(), expected);
    // The reset clears the colour counts along with the cells; Red stood at 1 before it.
    board.ResetAllElements();
    EXPECT_EQ(board.filled(), 0u);
    EXPECT_EQ(board.typeCountDictionary().at(GridElementType::Red), 0);
}

} // namespace
