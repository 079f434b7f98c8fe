// The board's cells as plain values: which cells are filled and with which colour, the
// colour counts that the spawner balances against, and the breaking orders that the line
// pass leaves on the cells. Its operations are the rules of the board: the fit test, the
// line-breaking pass with its waves, the recount, and the saved-board text.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "rules/BlockShape.h"
#include "rules/CellList.h"
#include "rules/Grid.h"

namespace Orvo::rules {

class BoardModel {
public:
    using TypeCounts = std::map<GridElementType, int32_t>;

    // An empty board: no cell filled, no breaking order, every colour in play counted 0.
    BoardModel();

    bool IsFilled(int x, int y) const { return OnGrid(x, y) && (m_Filled & Bit(x, y)) != 0; }
    // The colour of a filled cell (Gray for a free one). A free cell keeps no colour.
    GridElementType TypeAt(int x, int y) const {
        return IsFilled(x, y) ? m_Types[static_cast<size_t>(CellIndex(x, y))]
                              : GridElementType::Gray;
    }
    uint64_t filled() const { return m_Filled; }
    // Cells off the grid are ignored.
    void Fill(int x, int y, GridElementType type);
    void Clear(int x, int y);
    // Empties every cell of the mask.
    void ClearCells(uint64_t cells) { m_Filled &= ~cells; }

    // The colour counts: the filled cells at the last recount plus the elements of every
    // block drawn since (the spawner adds those).
    const TypeCounts& typeCountDictionary() const { return m_TypeCountDictionary; }
    TypeCounts& typeCountDictionary() { return m_TypeCountDictionary; }
    // Counts the filled cells anew: the colours in play first set to 0; another colour on the
    // board gets a count of its own.
    void ConfigureTypeCountCollection();
    // Every cell empty, every breaking order none, the counts recounted (all 0).
    void ResetAllElements();
    // Forgets the counts' colours too, as a released board does.
    void ReleaseCounts() { m_TypeCountDictionary.clear(); }

    // Whether a block fits at some anchor: the anchor cell free, and every element's cell on
    // the board and free.
    bool CheckIfAvailableForBlock(const BlockShape& shape) const {
        return shape.FitsAnywhere(m_Filled);
    }
    bool CheckIfAvailableForOffsets(std::span<const GridCoordinate> offsets) const {
        return CheckIfAvailableForBlock(BlockShape(offsets));
    }

    // The line-breaking pass for a block landing on `landing` (its elements' cells, in
    // element order): each cell of a row or column the landing completes, once, in the order
    // the lines were found (for each landing cell its row, then its column; a row's cells left
    // to right, a column's bottom to top). Breaking orders are set on the way: how many cells
    // along its line a cell lies from the nearest landing cell. `previewed` holds the cells
    // that show a preview on an empty cell, whose orders a line that is not full leaves alone.
    // Answers the number of distinct full lines.
    int32_t HandleBreakingElements(std::span<const GridCoordinate> landing, uint64_t previewed,
                                   CellList& breaking);
    int32_t breakingOrder(int x, int y) const {
        return OnGrid(x, y) ? m_BreakingOrder[static_cast<size_t>(CellIndex(x, y))] : -1;
    }
    void SetBreakingOrder(int x, int y, int32_t order) {
        if (OnGrid(x, y))
            m_BreakingOrder[static_cast<size_t>(CellIndex(x, y))] = order;
    }
    void ResetBreakingOrderForAllElements() { m_BreakingOrder.fill(-1); }

    // The saved board: compact JSON with a "grid" array of the filled cells, column by column
    // and bottom to top within a column, each with "coordX", "coordY" and "type"; an empty
    // board is "{}".
    std::string GetBoardData() const;

    // The same cells filled with the same colours, the same counts and breaking orders.
    bool operator==(const BoardModel& other) const;

private:
    struct Pass;
    void WalkLine(int ex, int ey, bool row, uint64_t landing, uint64_t previewed, Pass& pass);

    uint64_t m_Filled = 0;
    std::array<GridElementType, CELL_COUNT> m_Types{};
    std::array<int32_t, CELL_COUNT> m_BreakingOrder{};
    TypeCounts m_TypeCountDictionary;
};

} // namespace Orvo::rules
