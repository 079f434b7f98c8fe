// A list of board cells that lives in place: at most one entry per cell of the board, so the
// rules' results (landing cells, breaking cells) never take memory from the heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "rules/Grid.h"

namespace Orvo::rules {

class CellList {
public:
    void clear() { m_Count = 0; }
    // A cell past the board's count is dropped: no list of distinct cells gets there.
    void push_back(GridCoordinate c) {
        if (m_Count < m_Cells.size())
            m_Cells[m_Count++] = c;
    }
    size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    const GridCoordinate& operator[](size_t i) const { return m_Cells[i]; }
    GridCoordinate& operator[](size_t i) { return m_Cells[i]; }
    const GridCoordinate* begin() const { return m_Cells.data(); }
    const GridCoordinate* end() const { return m_Cells.data() + m_Count; }
    GridCoordinate* begin() { return m_Cells.data(); }
    GridCoordinate* end() { return m_Cells.data() + m_Count; }
    std::span<const GridCoordinate> span() const { return {m_Cells.data(), m_Count}; }

private:
    std::array<GridCoordinate, CELL_COUNT> m_Cells{};
    size_t m_Count = 0;
};

} // namespace Orvo::rules
