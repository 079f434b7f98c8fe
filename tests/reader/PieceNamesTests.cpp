// The words for what the board and the tray show: every kind of piece has a name a listener
// can picture, and cells read as rows and columns counted from the top left.
#include "reader/PieceNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "scenes/GameData.h"

namespace {

using Orvo::GridCoordinate;
using Orvo::reader::ReaderText;

// The text is copied into a string because the view points into the local buffer, which ends with
// this function.
std::string Shape(const std::vector<GridCoordinate>& cells) {
    ReaderText out;
    Orvo::reader::AppendShape(out, cells);
    return std::string(out.view());
}

std::string Cells(const std::vector<GridCoordinate>& cells) {
    ReaderText out;
    Orvo::reader::AppendCells(out, cells);
    return std::string(out.view());
}

TEST(PieceNamesTest, EveryKindOfPieceHasItsOwnPicturableName) {
    const std::map<std::string, std::string> expected = {
        {"Block_1", "one square"},
        {"Block_11_2", "two in a row"},
        {"Block_12_2", "two in a column"},
        {"Block_11_3", "three in a row"},
        {"Block_12_3", "three in a column"},
        {"Block_11_4", "four in a row"},
        {"Block_12_4", "four in a column"},
        {"Block_11_5", "five in a row"},
        {"Block_12_5", "five in a column"},
        {"Block_9", "two by two square"},
        {"Block_10", "three by three square"},
        {"Block_13_1", "small corner, open to the top right"},
        {"Block_13_2", "small corner, open to the top left"},
        {"Block_13_3", "small corner, open to the bottom left"},
        {"Block_13_4", "small corner, open to the bottom right"},
        {"Block_14_1", "large corner, open to the top right"},
        {"Block_14_2", "large corner, open to the top left"},
        {"Block_14_3", "large corner, open to the bottom left"},
        {"Block_14_4", "large corner, open to the bottom right"},
    };
    // The names are checked against the game's own data. With the sizes compared and each id
    // looked up, a kind added there fails this test until a name for it is listed here.
    const Orvo::app::BlockKindList list = Orvo::app::ReadBlockKinds();
    ASSERT_EQ(list.kinds.size(), expected.size());
    for (const auto& kind : list.kinds) {
        SCOPED_TRACE(kind.id);
        ASSERT_TRUE(expected.count(kind.id));
        EXPECT_EQ(Shape(kind.cells), expected.at(kind.id));
    }
    // Shapes without a name of their own fall back to a description: a filled rectangle by its
    // width and height, others by their number of squares.
    EXPECT_EQ(Shape({{0, 0}, {1, 0}, {1, 1}, {2, 1}}), "piece of four squares");
    EXPECT_EQ(Shape({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}),
              "two wide, three high block");

    ReaderText piece;
    Orvo::reader::AppendPiece(piece, std::vector<GridCoordinate>{{0, 0}, {1, 0}, {2, 0}}, 3);
    EXPECT_EQ(piece.view(), "three in a row, red");
}

TEST(PieceNamesTest, CellsReadAsRowsAndColumnsFromTheTopLeft) {
    // Board cells count y from the bottom, while spoken rows count from the top: row = 8 - y and
    // column = x + 1, so {0, 7} is row 1, column 1. Input order does not matter, a repeated cell
    // is said once, and cells with gaps between them are named one by one. An empty list says
    // nothing.
    const struct {
        std::vector<GridCoordinate> cells;
        const char* said;
    } cases[] = {
        {{{0, 7}}, "row 1, column 1"},
        {{{2, 0}, {0, 0}, {1, 0}}, "row 8, columns 1 to 3"},
        {{{4, 3}, {5, 3}}, "row 5, columns 5 and 6"},
        {{{6, 2}, {6, 4}, {6, 3}}, "column 7, rows 4 to 6"},
        {{{0, 0}, {1, 0}, {0, 1}}, "row 7, column 1; row 8, columns 1 and 2"},
        {{{0, 5}, {3, 5}, {7, 5}}, "row 3, column 1, row 3, column 4, row 3, column 8"},
        {{{1, 1}, {1, 1}}, "row 7, column 2"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cells(c.cells), c.said);
}

TEST(ReaderTextTest, FillsNumberedPlacesAndStopsAtItsEndOnAWholeCharacter) {
    ReaderText text;
    // Places are numbered from 0 and may come in any order. A number without an argument, {9},
    // vanishes, while {x} is no number and stays as it is.
    text.Format("{1} before {0}, {2}{9} and {x}", {"b", 12, "é"});
    EXPECT_EQ(text.view(), "12 before b, é and {x}");
    ReaderText full;
    // Fills all but one byte. The é takes two bytes in UTF-8, so it does not fit, and half of it
    // would leave invalid text.
    for (size_t i = 0; i + 1 < ReaderText::CAPACITY; ++i)
        full.Append("a");
    full.Append("é");
    EXPECT_EQ(full.view().size(), ReaderText::CAPACITY - 1) << "the cut é is left out whole";
}

} // namespace
