// The words for what the board and the tray show: a piece's shape and colour ("three in a row,
// red"), a cell's look ("red triangle") and a set of cells in a sentence ("row 2, columns 3 to
// 5"), written into a ReaderText. Shapes are named from their cells, so any kind a designer
// adds gets a name.
#pragma once

#include <span>
#include <string_view>

#include "board/GridElementType.h"
#include "reader/ReaderText.h"

namespace Orvo::reader {

// Rows count from the top (1 to 8) and columns from the left, as the mirror's table does.
constexpr int RowOf(int y) {
    return 8 - y;
}
constexpr int ColumnOf(int x) {
    return x + 1;
}

std::string_view CellLook(int type);
std::string_view ColourName(int type);
void AppendShape(ReaderText& out, std::span<const GridCoordinate> cells);
void AppendPiece(ReaderText& out, std::span<const GridCoordinate> cells, int type);
// The cells (board coordinates: x from the left, y from the bottom) in reading order.
void AppendCells(ReaderText& out, std::span<const GridCoordinate> cells);

} // namespace Orvo::reader
