// The board: cells and the world-point mapping, previews on filled and empty cells, the
// colour records' fallback, the fit test, the line-breaking pass with its breaking orders,
// and the saved board text with its reader's handling of damaged texts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/GridElement.h"
#include "foundation/Consts.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/GameData.h"
#include "support/GameFixture.h"
#include "support/TestWorld.h"

namespace {

using Orvo::BrokenElementState;
using Orvo::GridCoordinate;
using Orvo::GridElement;
using Orvo::GridElementState;
using Orvo::GridElementType;
using test::GameFixture;

constexpr GridElementType BLUE = GridElementType::Blue;
constexpr GridElementType RED = GridElementType::Red;
constexpr GridElementType CYAN = GridElementType::Cyan;

struct BoardTest : ::testing::Test {
    test::TestWorld t;
    // Built from the world above, so it must stay declared after it: members are initialised in
    // the order of their declaration.
    GameFixture f{t};

    engine::SpriteRenderer& Icon(int x, int y) const {
        return *f.Cell(x, y).m_ForegroundRenderer.Get();
    }
    // Only fills and never empties: a cell listed as free that is already filled stays filled, so
    // callers start from an empty board.
    void FillAllBut(const std::vector<GridCoordinate>& free) const {
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                bool keep = false;
                for (const GridCoordinate& c : free)
                    keep = keep || (c.x == x && c.y == y);
                if (!keep)
                    f.Fill(x, y, BLUE);
            }
    }
    // Counts cells by their type data, so a preview on an empty cell is not counted.
    int FilledCount() const {
        int n = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                n += f.Cell(x, y).typeData() ? 1 : 0;
        return n;
    }
    // The landing cells as the drag flow hands them over: previewed, in element order.
    std::vector<GridElement*> Landing(const std::vector<GridCoordinate>& cells) const {
        // The cells are only previewed, not filled. HandleBreakingElements has to count them as
        // part of their lines all the same.
        std::vector<GridElement*> out;
        for (const GridCoordinate& c : cells) {
            f.Cell(c.x, c.y).Highlight(GameFixture::Record(BLUE));
            out.push_back(&f.Cell(c.x, c.y));
        }
        return out;
    }
    std::vector<GridCoordinate> Coordinates(const std::vector<GridElement*>& cells) const {
        std::vector<GridCoordinate> out;
        for (const GridElement* c : cells)
            out.push_back(c->coordinate());
        return out;
    }
    // The index in the result is the column, and -1 stands for a cell without a breaking order.
    std::vector<int> RowOrders(int y) const {
        std::vector<int> out;
        for (int x = 0; x < 8; ++x)
            out.push_back(f.Cell(x, y).breakingOrder());
        return out;
    }
    // The index in the result is the row, counted from the lower edge of the board.
    std::vector<int> ColumnOrders(int x) const {
        std::vector<int> out;
        for (int y = 0; y < 8; ++y)
            out.push_back(f.Cell(x, y).breakingOrder());
        return out;
    }
    void ExpectNoBrokenMarks() const {
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                EXPECT_EQ(f.Cell(x, y).brokenState(), BrokenElementState::NONE) << x << "," << y;
    }
};

TEST_F(BoardTest, EveryCellSitsAtItsIndexAndMapsBackToItself) {
    EXPECT_TRUE(f.board->configured());
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            GridElement* cell = f.board->GetElement(x, y);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->coordinate(), GridCoordinate(x, y));
            // Sends the cell's own position back through the point lookup, so an error in either
            // the placing or the lookup shows up.
            EXPECT_EQ(f.board->GetElementByWorldPosition(cell->transform().position()), cell);
        }
}

TEST(BoardConfigureTest, BuildsOneColumnPerFrameAndCompletesOneFrameAfterTheLast) {
    // Uses a bare world instead of the fixture, whose board is already configured, so that the
    // building can be watched frame by frame.
    test::TestWorld t;
    auto* board = t.world.CreateGameObject("Board")->AddComponent<Orvo::Board>();
    // Must be set before Configure, which builds the first column from it at once.
    board->m_GridElementPrefab = &Orvo::app::GameData::Get().cellPrefab;
    t.Step();
    bool done = false;
    board->Configure([&done] { done = true; });
    // Column 0 is complete as soon as Configure returns, before any further frame, and column 1
    // has not been started.
    EXPECT_NE(board->GetElement(0, 7), nullptr);
    EXPECT_EQ(board->GetElement(1, 0), nullptr);
    // Seven frames add columns 1 to 7. The callback waits for an eighth, so the last column exists
    // before it runs.
    t.Step(7);
    EXPECT_NE(board->GetElement(7, 7), nullptr);
    EXPECT_FALSE(done);
    t.Step();
    EXPECT_TRUE(done);
    // Cells are one unit apart and centred on the board: 6 - 3.5 = 2.5 and 2 - 3.5 = -1.5.
    EXPECT_EQ(board->GetElement(6, 2)->transform().localPosition,
              (engine::Vec3{2.5f, -1.5f, 0.0f}));
}

// The point is relative to the centre of the board. Column and row are not read when the point
// lies outside.
struct PointCase {
    engine::Vec2 local;
    bool inside;
    int column;
    int row;
};

TEST_F(BoardTest, WorldPointsMapToCellsWithLowerEdgesInsideAndUpperEdgesOutside) {
    // The board spans -4 to 4, and an index is the coordinate plus 4, rounded down: -0.5 gives 3.5
    // and so 3, while 4.0 gives 8 and is outside. The points at -4.0001 guard against truncation,
    // which would turn -0.0001 into cell 0.
    const std::vector<PointCase> cases = {
        {{4.0f, 0.0f}, false, 0, 0},      {{0.0f, 4.0f}, false, 0, 0},
        {{-4.0001f, 0.0f}, false, 0, 0},  {{0.0f, -4.0001f}, false, 0, 0},
        {{-4.0f, -4.0f}, true, 0, 0},     {{-0.5f, 0.0f}, true, 3, 4},
        {{3.999f, 3.999f}, true, 7, 7},   {{-4.0f, 3.999f}, true, 0, 7},
        {{-0.5f, -0.5f}, true, 3, 3},     {{0.0f, 0.0f}, true, 4, 4},
        {{-3.999f, 0.0001f}, true, 0, 4},
    };
    for (const PointCase& c : cases) {
        // The lookup takes world points, so the position of the board is added to the local one.
        engine::Vec3 world = GameFixture::BOARD_POSITION + engine::Vec3{c.local.x, c.local.y, 0.0f};
        GridElement* cell = f.board->GetElementByWorldPosition(world);
        SCOPED_TRACE(std::to_string(c.local.x) + ", " + std::to_string(c.local.y));
        if (!c.inside) {
            EXPECT_EQ(cell, nullptr);
            continue;
        }
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->coordinate(), GridCoordinate(c.column, c.row));
    }
}

TEST_F(BoardTest, IndicesOutsideTheGridYieldNoCell) {
    // One step past each of the four edges, with the other index valid, so each bound is tested by
    // itself.
    for (auto [x, y] : {std::pair{8, 0}, {-1, 0}, {0, 8}, {0, -1}})
        EXPECT_EQ(f.board->GetElement(x, y), nullptr) << x << "," << y;
}

TEST_F(BoardTest, PreviewOnAFilledCellShowsTheNewIconAndUnhighlightRestoresTheOwnIcon) {
    f.Fill(2, 2, RED);
    GridElement& cell = f.Cell(2, 2);
    cell.Highlight(GameFixture::Record(BLUE));
    EXPECT_EQ(cell.state(), GridElementState::FILLED_HIGHLIGHT);
    EXPECT_EQ(Icon(2, 2).sprite, GameFixture::Record(BLUE)->icon);
    EXPECT_EQ(Icon(2, 2).color.a, 1.0f);
    // A preview changes the icon but not the type data, which is what Unhighlight needs to bring
    // the old icon back.
    EXPECT_EQ(cell.typeData(), GameFixture::Record(RED));

    cell.Unhighlight();
    // NORMAL does not mean empty: the cell still holds its RED record, so whether a cell is filled
    // must be read from its type data.
    EXPECT_EQ(cell.state(), GridElementState::NORMAL);
    EXPECT_EQ(Icon(2, 2).sprite, GameFixture::Record(RED)->icon);
    EXPECT_EQ(Icon(2, 2).color.a, 1.0f);
    EXPECT_EQ(cell.typeData(), GameFixture::Record(RED));
}

TEST_F(BoardTest, PreviewOnAnEmptyCellIsHalfOpaqueAndUnhighlightRemovesIt) {
    GridElement& cell = f.Cell(5, 1);
    cell.Highlight(GameFixture::Record(CYAN));
    EXPECT_EQ(cell.state(), GridElementState::EMPTY_HIGHLIGHT);
    EXPECT_EQ(Icon(5, 1).sprite, GameFixture::Record(CYAN)->icon);
    // Half opacity marks a preview on an empty cell; on a filled cell the preview is fully opaque.
    EXPECT_EQ(Icon(5, 1).color.a, 0.5f);
    EXPECT_EQ(cell.typeData(), nullptr);

    cell.Unhighlight();
    EXPECT_EQ(cell.state(), GridElementState::NORMAL);
    EXPECT_EQ(Icon(5, 1).sprite, nullptr);
    // The opacity goes back to full even though no icon is left, so the half-opaque preview leaves
    // no trace on the renderer.
    EXPECT_EQ(Icon(5, 1).color.a, 1.0f);
}

TEST_F(BoardTest, ResetAllElementsEmptiesEveryCellAndZeroesTheCounts) {
    FillAllBut({{3, 3}});
    f.Cell(1, 1).SetBreakingOrder(4);
    // Recounts the colours from the cells: 64 cells less the free one give 63.
    f.board->ConfigureTypeCountCollection();
    EXPECT_EQ(f.board->typeCountDictionary().at(BLUE), 63);
    f.board->ResetAllElements();
    // The lookup with at() throws on a missing key, so this also checks that a reset keeps an
    // entry for each of the types 1 to 6.
    for (int type = 1; type <= 6; ++type)
        EXPECT_EQ(f.board->typeCountDictionary().at(static_cast<GridElementType>(type)), 0);
    EXPECT_EQ(FilledCount(), 0);
    EXPECT_EQ(f.Cell(1, 1).breakingOrder(), -1);
    EXPECT_EQ(Icon(1, 1).sprite, nullptr);
    EXPECT_EQ(f.Cell(1, 1).m_BackgroundRenderer->sprite, f.Cell(1, 1).m_BackgroundSprite);
}

TEST(BoardColourRecordsTest, TypeMissingFromTheListFallsBackToTheSecondRecord) {
    Orvo::GridElementTypeConfigures records;
    // Yellow stands second, so the fallback is shown to go by position in the list and not by a
    // fixed type. Records are compared by address, which holds as long as the list is not changed.
    records.m_Configures = {{GridElementType::Gray, nullptr},
                            {GridElementType::Yellow, nullptr},
                            {GridElementType::Red, nullptr}};
    EXPECT_EQ(records.GetDataByType(GridElementType::Red), &records.m_Configures[2]);
    EXPECT_EQ(records.GetDataByType(GridElementType::Cyan), &records.m_Configures[1]);
    EXPECT_EQ(records.GetDataByType(static_cast<GridElementType>(42)), &records.m_Configures[1]);
}

struct FitCase {
    const char* name;
    std::vector<GridCoordinate> filled; // used when `free` is empty
    std::vector<GridCoordinate> free;   // when set, every other cell is filled
    std::vector<GridCoordinate> offsets;
    bool fits;
};

// Starts at x = 0, so row 0 also serves as the offsets of a block eight cells wide.
std::vector<GridCoordinate> Row(int y) {
    std::vector<GridCoordinate> out;
    for (int x = 0; x < 8; ++x)
        out.emplace_back(x, y);
    return out;
}

TEST_F(BoardTest, FitTestTriesEveryAnchorWithRangeAndFilledChecks) {
    // The second element lies one row below the anchor, so an anchor in row 0 puts it at y = -1,
    // outside the board.
    const std::vector<GridCoordinate> downPair = {{0, 0}, {0, -1}};
    std::vector<GridCoordinate> rowOneAndTwoFree = Row(1);
    rowOneAndTwoFree.emplace_back(0, 2);
    // Each case turns on a few anchors. With only row 1 free, anchors in row 1 meet a filled cell
    // below and anchors in row 0 leave the board. Eight across fits only from x = 0, and the
    // offset -7 only from x = 7. The filled diagonal blocks each row with a single cell.
    const std::vector<FitCase> cases = {
        {"empty board, cell below the anchor", {}, {}, downPair, true},
        {"only row 0 free: the cell below lies outside", {}, Row(0), downPair, false},
        {"only (0,0) and (0,1) free: anchor (0,1)", {}, {{0, 0}, {0, 1}}, downPair, true},
        {"row 0 full, only row 1 free: the cell below is filled", {}, Row(1), downPair, false},
        {"row 0 full, row 1 and (0,2) free: anchor (0,2)", {}, rowOneAndTwoFree, downPair, true},
        {"one free cell, one-element block", {}, {{5, 3}}, {{0, 0}}, true},
        {"one free cell, two-element block", {}, {{5, 3}}, {{0, 0}, {1, 0}}, false},
        {"eight across on an empty board", {}, {}, Row(0), true},
        {"seven to the left on an empty board", {}, {}, {{0, 0}, {-7, 0}}, true},
        {"eight across with one cell of each row filled",
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}},
         {},
         Row(0),
         false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // FillAllBut does not empty cells, so whatever the previous case filled has to go first.
        f.board->ResetAllElements();
        if (!c.free.empty())
            FillAllBut(c.free);
        for (const GridCoordinate& cell : c.filled)
            f.Fill(cell.x, cell.y, RED);
        EXPECT_EQ(f.board->CheckIfAvailableForOffsets(c.offsets), c.fits);
    }
}

TEST_F(BoardTest, SingleLandingCellCompletingARowAndAColumnOrdersOutwardFromIt) {
    // Fills row 5 and column 3 except for (3, 5), where they cross, so that the one landing cell
    // completes both.
    for (int i = 0; i < 8; ++i) {
        if (i != 3)
            f.Fill(i, 5, RED);
        if (i != 5)
            f.Fill(3, i, CYAN);
    }
    // Starts at a value no count can have, so a count that was never written would show.
    int32_t lines = -1;
    std::vector<GridElement*> result =
        f.board->HandleBreakingElements(Landing({{3, 5}}), GameFixture::Record(BLUE), lines);

    EXPECT_EQ(lines, 2);
    // The row comes first, then the column from the bottom up without the shared cell: 8 + 7 = 15
    // cells, none of them twice.
    std::vector<GridCoordinate> expected = Row(5);
    for (int y = 0; y < 8; ++y)
        if (y != 5)
            expected.emplace_back(3, y);
    EXPECT_EQ(Coordinates(result), expected);
    // The order is the distance from the landing cell: |x - 3| along the row and |y - 5| along the
    // column, with 0 at the crossing.
    EXPECT_EQ(RowOrders(5), (std::vector<int>{3, 2, 1, 0, 1, 2, 3, 4}));
    EXPECT_EQ(ColumnOrders(3), (std::vector<int>{5, 4, 3, 2, 1, 0, 1, 2}));
    // The cells were RED and CYAN. The whole cleared line takes the icon of the block that landed.
    for (GridElement* c : result)
        EXPECT_EQ(Icon(c->coordinate().x, c->coordinate().y).sprite,
                  GameFixture::Record(BLUE)->icon);
    ExpectNoBrokenMarks();
}

TEST_F(BoardTest, TwoCellLandingCompletingItsRowLeavesTheCrossedColumnsUnordered) {
    for (int x = 2; x < 8; ++x)
        f.Fill(x, 0, RED);
    // One more filled cell in each crossed column, so that the columns hold something besides the
    // landing cells but are still far from full.
    f.Fill(0, 3, RED);
    f.Fill(1, 6, RED);
    int32_t lines = -1;
    std::vector<GridElement*> result = f.board->HandleBreakingElements(
        Landing({{0, 0}, {1, 0}}), GameFixture::Record(BLUE), lines);

    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Coordinates(result), Row(0));
    // Cells right of the landing pair count from its nearer cell (1, 0): x = 2 gets 1 and x = 7
    // gets 6. Both landing cells have 0.
    EXPECT_EQ(RowOrders(0), (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6}));
    // A column that is not full gives its orders back as -1, but the landing cell in it keeps its
    // 0.
    EXPECT_EQ(ColumnOrders(0), (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(ColumnOrders(1), (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1}));
    ExpectNoBrokenMarks();
}

TEST_F(BoardTest, LShapedLandingLosesTheOrderOfAFullRowCellCrossedByAColumnThatIsNotFull) {
    // Row 1 lacks only (0, 1), which the block brings. The other two elements lie in row 0, which
    // stays incomplete.
    for (int x = 1; x < 8; ++x)
        f.Fill(x, 1, RED);
    int32_t lines = -1;
    std::vector<GridElement*> result = f.board->HandleBreakingElements(
        Landing({{0, 1}, {0, 0}, {1, 0}}), GameFixture::Record(BLUE), lines);

    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Coordinates(result), Row(1));
    // Landing cell (1, 0) makes column 1 a candidate too. That column is not full, and clearing
    // its orders also takes the 1 that row 1 had given (1, 1). The cell is still in the result, so
    // code that uses the orders must cope with -1 in a broken line.
    EXPECT_EQ(RowOrders(1), (std::vector<int>{0, -1, 2, 3, 4, 5, 6, 7}));
    ExpectNoBrokenMarks();
}

TEST_F(BoardTest, NoFullLineGivesNothingAndClearsEveryVisitedOrder) {
    // One filled cell in the landing cell's row, one in its column and one in neither, so that
    // both filled and empty cells are checked for leftover orders.
    f.Fill(0, 3, RED);
    f.Fill(3, 7, RED);
    f.Fill(6, 6, RED);
    int32_t lines = -1;
    std::vector<GridElement*> result =
        f.board->HandleBreakingElements(Landing({{3, 3}}), GameFixture::Record(BLUE), lines);

    EXPECT_EQ(lines, 0);
    EXPECT_TRUE(result.empty());
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(f.Cell(x, y).breakingOrder(), (x == 3 && y == 3) ? 0 : -1) << x << "," << y;
    ExpectNoBrokenMarks();

    // An empty landing list is accepted and counts no lines.
    f.board->HandleBreakingElements({}, GameFixture::Record(BLUE), lines);
    EXPECT_EQ(lines, 0);
}

TEST_F(BoardTest, SavedTextListsFilledCellsColumnByColumnInCompactJson) {
    // Filled in the reverse of the expected order, to show that the text follows the scan over the
    // board and not the order of filling.
    f.Fill(7, 7, CYAN);
    f.Fill(0, 0, RED);
    EXPECT_EQ(f.board->GetBoardData(),
              R"({"grid":[{"coordX":0,"coordY":0,"type":3},{"coordX":7,"coordY":7,"type":6}]})");
}

TEST_F(BoardTest, EmptyBoardIsSavedAsAnEmptyObjectAndLoadsAsNothing) {
    EXPECT_EQ(f.board->GetBoardData(), "{}");
    f.board->SaveBoardData();
    // The default differs from the saved text, so a key that was never written cannot pass as an
    // empty board.
    EXPECT_EQ(t.prefs.GetString(Orvo::Consts::PREFS_BOARD_SAVED_DATA, "unset"), "{}");
    EXPECT_GE(t.prefs.SaveCount(), 1);
    // A stale count that loading must clear, even though the saved text holds no cell to load.
    f.board->typeCountDictionary()[RED] = 9;
    f.board->LoadBoardData();
    EXPECT_EQ(FilledCount(), 0);
    for (int type = 1; type <= 6; ++type)
        EXPECT_EQ(f.board->typeCountDictionary().at(static_cast<GridElementType>(type)), 0);
}

TEST_F(BoardTest, SavedBoardRoundTripRestoresCellsAndColourCounts) {
    // Covers three corners and some inner cells, with RED twice so that the counts are seen to add
    // up and not just to be set to one.
    const std::vector<std::pair<GridCoordinate, GridElementType>> cells = {
        {{0, 0}, RED},
        {{0, 7}, BLUE},
        {{3, 4}, GridElementType::Yellow},
        {{5, 2}, RED},
        {{7, 0}, GridElementType::Green},
        {{7, 7}, GridElementType::Pink},
        {{6, 6}, CYAN}};
    for (const auto& [c, type] : cells)
        f.Fill(c.x, c.y, type);
    f.board->SaveBoardData();
    // Empties the board, so that anything found afterwards comes from the saved text.
    f.board->ResetAllElements();
    f.board->LoadBoardData();

    EXPECT_EQ(FilledCount(), static_cast<int>(cells.size()));
    for (const auto& [c, type] : cells) {
        ASSERT_NE(f.Cell(c.x, c.y).typeData(), nullptr);
        EXPECT_EQ(f.Cell(c.x, c.y).typeData()->type, type);
        EXPECT_EQ(f.Cell(c.x, c.y).state(), GridElementState::FILLED);
    }
    const auto& counts = f.board->typeCountDictionary();
    EXPECT_EQ(counts.at(RED), 2);
    EXPECT_EQ(counts.at(BLUE), 1);
    EXPECT_EQ(counts.at(GridElementType::Yellow), 1);
    EXPECT_EQ(counts.at(GridElementType::Pink), 1);
    EXPECT_EQ(counts.at(GridElementType::Green), 1);
    EXPECT_EQ(counts.at(CYAN), 1);
}

TEST_F(BoardTest, ReaderTakesEntriesInAnyOrderAndALaterEntryForACellWins) {
    // The entries are not in saving order, and cell (0, 0) appears twice, first as type 1 (BLUE)
    // and then as type 3 (RED).
    t.prefs.SetString(
        Orvo::Consts::PREFS_BOARD_SAVED_DATA,
        R"({"grid":[{"coordX":7,"coordY":7,"type":6},{"coordX":0,"coordY":0,"type":1},)"
        R"({"coordX":0,"coordY":0,"type":3}]})");
    f.board->LoadBoardData();
    EXPECT_EQ(FilledCount(), 2);
    EXPECT_EQ(f.Cell(7, 7).typeData(), GameFixture::Record(CYAN));
    EXPECT_EQ(f.Cell(0, 0).typeData(), GameFixture::Record(RED));
    // The counts come from the final cells and not from the entries read, so the overwritten BLUE
    // leaves nothing behind.
    EXPECT_EQ(f.board->typeCountDictionary().at(BLUE), 0);
}

TEST_F(BoardTest, MissingMembersReadAsZeroAndAnUnknownTypeTakesTheFallbackRecord) {
    const auto& records = Orvo::app::GameData::Get().colors.m_Configures;
    // An entry without coordinates goes to (0, 0), and one without a type gets type 0, which is
    // Gray. The types 42 and -1 do not make the text damaged; they take the second record.
    t.prefs.SetString(
        Orvo::Consts::PREFS_BOARD_SAVED_DATA,
        R"({"grid":[{"type":3},{"coordX":2,"coordY":5},{"coordX":4,"coordY":1,"type":42},)"
        R"({"coordX":6,"coordY":6,"type":-1}]})");
    f.board->LoadBoardData();
    EXPECT_EQ(f.Cell(0, 0).typeData(), GameFixture::Record(RED));
    ASSERT_NE(f.Cell(2, 5).typeData(), nullptr);
    EXPECT_EQ(f.Cell(2, 5).typeData()->type, GridElementType::Gray);
    EXPECT_EQ(f.Cell(4, 1).typeData(), &records[1]);
    EXPECT_EQ(f.Cell(6, 6).typeData(), &records[1]);
    // The Gray cell counts as filled like the others, since it has a record.
    EXPECT_EQ(FilledCount(), 4);
}

TEST_F(BoardTest, DamagedSavedBoardStartsEmptyWithOneErrorLine) {
    // A valid entry with its trailing comma, put before a bad one in most cases. It must not reach
    // the board either: a text is loaded whole or not at all.
    const std::string good = R"({"coordX":1,"coordY":1,"type":3},)";
    // The bad values lie just past what is accepted: 2147483648 is one more than the largest
    // signed 32-bit number, and 8 and -1 are the nearest indices outside 0 to 7.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", R"({"grid":[{"coordX":1)"},
        {"root is an array", "[" + good + R"({"coordX":2,"coordY":2,"type":3}])"},
        {"grid is not an array", R"({"grid":{"coordX":1,"coordY":1,"type":3}})"},
        {"entry is not an object", R"({"grid":[)" + good + "7]}"},
        {"coordX is a text", R"({"grid":[)" + good + R"({"coordX":"2","coordY":2,"type":3}]})"},
        {"coordY is not whole", R"({"grid":[)" + good + R"({"coordX":2,"coordY":2.5,"type":3}]})"},
        {"type beyond 32 bits",
         R"({"grid":[)" + good + R"({"coordX":2,"coordY":2,"type":2147483648}]})"},
        {"coordX is 8", R"({"grid":[)" + good + R"({"coordX":8,"coordY":2,"type":3}]})"},
        {"coordY is -1", R"({"grid":[)" + good + R"({"coordX":2,"coordY":-1,"type":3}]})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        f.board->ResetAllElements();
        // The log is shared between the cases, so it is cleared to count only the lines of this
        // load.
        engine::Log::ClearRecent();
        t.prefs.SetString(Orvo::Consts::PREFS_BOARD_SAVED_DATA, text);
        f.board->LoadBoardData();
        EXPECT_EQ(FilledCount(), 0);
        int errors = 0;
        for (const std::string& line : engine::Log::RecentLines())
            errors += line.find("Board:") != std::string::npos ? 1 : 0;
        // Exactly one line per damaged text: the load must report the damage, but not once for
        // each entry.
        EXPECT_EQ(errors, 1);
        // RED is the type of the valid entry, so a count above 0 would mean it was taken in before
        // the bad one was found.
        EXPECT_EQ(f.board->typeCountDictionary().at(RED), 0);
    }
}

} // namespace
