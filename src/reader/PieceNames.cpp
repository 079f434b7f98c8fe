/*
 * Puts grid cells and type numbers into words, appending to the caller's ReaderText and keeping no
 * state. A shape is judged from its bounding box and cell count, and single cells are looked up
 * just for corners; a piece is that shape joined with its colour. Sets of cells are first sorted
 * into reading order and freed of repeats, then passed row by row, or as one whole column, to
 * AppendRun, which relies on that order.
 */
#include "reader/PieceNames.h"

#include <algorithm>
#include <array>

#include "reader/ReaderWords.h"

namespace Orvo::reader {
namespace {

// Counts inside the NUMBERS table are written as its words, others, negatives included, as digits.
// A pattern without {1} simply ignores `second`.
void AppendCount(ReaderText& out, std::string_view pattern, int count, int second = 0) {
    const auto word = [](int n) -> TextArg {
        return n >= 0 && n < static_cast<int>(words::NUMBERS.size())
                   ? TextArg(words::NUMBERS[static_cast<size_t>(n)])
                   : TextArg(n);
    };
    out.Format(pattern, {word(count), word(second)});
}

bool Has(std::span<const GridCoordinate> cells, int x, int y) {
    return std::any_of(cells.begin(), cells.end(),
                       [x, y](const GridCoordinate& c) { return c.x == x && c.y == y; });
}

// Runs of the columns of one row (or the rows of one column), already in order.
void AppendRun(ReaderText& out, int line, std::span<const int> along, bool column) {
    // The pattern takes the row first. In a column run `line` is the column and `along` holds
    // rows, so the two swap places.
    if (along.size() == 1) {
        out.Format(words::CELLS_ONE, column ? std::initializer_list<TextArg>{along[0], line}
                                            : std::initializer_list<TextArg>{line, along[0]});
        return;
    }
    // Holds only for ascending values without repeats: 3, 4, 5 gives 5 - 3 + 1 = 3, the size,
    // while 2, 4, 5 gives 4 against 3 and has a gap.
    const bool contiguous = along.back() - along.front() + 1 == static_cast<int>(along.size());
    if (contiguous) {
        const std::string_view pattern =
            along.size() == 2 ? (column ? words::CELLS_COLUMN_PAIR : words::CELLS_ROW_PAIR)
                              : (column ? words::CELLS_COLUMN_RUN : words::CELLS_ROW_RUN);
        out.Format(pattern, {line, along.front(), along.back()});
        return;
    }
    // With a gap no range can be said, so each cell is named with both its row and its column.
    for (size_t i = 0; i < along.size(); ++i) {
        if (i > 0)
            out.Append(words::LIST_SEPARATOR);
        out.Format(words::CELLS_ROW_OTHER, column ? std::initializer_list<TextArg>{along[i], line}
                                                  : std::initializer_list<TextArg>{line, along[i]});
    }
}

} // namespace

// A type outside the table, negative ones included, gets entry 0. The sign is tested before the
// cast, which would turn -1 into a huge index.
std::string_view CellLook(int type) {
    return type >= 0 && type < static_cast<int>(words::CELL_LOOKS.size())
               ? words::CELL_LOOKS[static_cast<size_t>(type)]
               : words::CELL_LOOKS[0];
}

std::string_view ColourName(int type) {
    return type >= 0 && type < static_cast<int>(words::COLOURS.size())
               ? words::COLOURS[static_cast<size_t>(type)]
               : words::COLOURS[0];
}

// The cells must be distinct, as their number is compared with the area of the box around them. No
// cells append nothing.
void AppendShape(ReaderText& out, std::span<const GridCoordinate> cells) {
    const int n = static_cast<int>(cells.size());
    if (n == 0)
        return;
    int minX = cells[0].x, maxX = minX, minY = cells[0].y, maxY = minY;
    for (const GridCoordinate& c : cells) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const int w = maxX - minX + 1, h = maxY - minY + 1;
    if (n == 1) {
        out.Append(words::SHAPE_ONE);
    } else if (h == 1 && w == n) {
        AppendCount(out, words::SHAPE_ROW, n);
    } else if (w == 1 && h == n) {
        AppendCount(out, words::SHAPE_COLUMN, n);
    } else if (w * h == n) {
        // As many cells as the box has places means a full block: 3 by 2 with 6 cells is a
        // rectangle. Single rows and columns were taken by the branches above.
        AppendCount(out, w == h ? words::SHAPE_SQUARE : words::SHAPE_RECTANGLE, w, h);
    } else if (w == h && (w == 2 || w == 3) && n == 2 * w - 1) {
        // A corner: a full row and a full column meet at one corner; it opens to the other.
        const auto fullRow = [&](int y) {
            for (int x = minX; x <= maxX; ++x)
                if (!Has(cells, x, y))
                    return false;
            return true;
        };
        const auto fullColumn = [&](int x) {
            for (int y = minY; y <= maxY; ++y)
                if (!Has(cells, x, y))
                    return false;
            return true;
        };
        // y grows upwards, so minY is the bottom row.
        const bool bottom = fullRow(minY), top = fullRow(maxY);
        const bool left = fullColumn(minX), right = fullColumn(maxX);
        // The count alone doesn't prove a corner: a plus of 5 cells also fits a 3 by 3 box but has
        // no full edge, so it stays at -1 and is named by its count. With 2 * w - 1 cells at most
        // one pair below can match, so their order is free.
        int opens = -1;
        if (bottom && left)
            opens = 0; // open to the top right
        else if (bottom && right)
            opens = 1;
        else if (top && right)
            opens = 2;
        else if (top && left)
            opens = 3;
        if (opens >= 0) {
            // Both name tables must follow the numbering of `opens`: top right, top left, bottom
            // left, bottom right.
            const auto& names = w == 2 ? words::SHAPE_SMALL_CORNER : words::SHAPE_LARGE_CORNER;
            out.Append(names[static_cast<size_t>(opens)]);
        } else {
            AppendCount(out, words::SHAPE_OTHER, n);
        }
    } else {
        AppendCount(out, words::SHAPE_OTHER, n);
    }
}

void AppendPiece(ReaderText& out, std::span<const GridCoordinate> cells, int type) {
    ReaderText shape;
    AppendShape(shape, cells);
    out.Format(words::PIECE, {shape.view(), ColourName(type)});
}

void AppendCells(ReaderText& out, std::span<const GridCoordinate> cells) {
    // Reading order: rows from the top, columns from the left; a board holds at most 64.
    std::array<std::pair<int, int>, 64> sorted{};
    size_t count = 0;
    for (const GridCoordinate& c : cells)
        if (count < sorted.size())
            sorted[count++] = {RowOf(c.y), ColumnOf(c.x)};
    // Pairs compare by row, then column, which is the reading order. The sort must come before
    // std::unique, which removes only neighbouring repeats.
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count));
    count = static_cast<size_t>(
        std::unique(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count)) -
        sorted.begin());
    if (count == 0)
        return;
    std::array<int, 64> along{};
    // All in one column over several rows: said as that column's run.
    const bool oneColumn =
        count > 1 &&
        std::all_of(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count),
                    [&](const auto& p) { return p.second == sorted[0].second; });
    if (oneColumn) {
        for (size_t i = 0; i < count; ++i)
            along[i] = sorted[i].first;
        AppendRun(out, sorted[0].second, std::span<const int>(along.data(), count), true);
        return;
    }
    size_t i = 0;
    bool first = true;
    while (i < count) {
        const int row = sorted[i].first;
        size_t n = 0;
        // Moves the outer loop's `i` past the whole row, so the next turn starts on a new one.
        for (; i < count && sorted[i].first == row; ++i)
            along[n++] = sorted[i].second;
        if (!first)
            out.Append(words::CELLS_SEPARATOR);
        first = false;
        AppendRun(out, row, std::span<const int>(along.data(), n), false);
    }
}

} // namespace Orvo::reader
