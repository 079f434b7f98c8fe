// A block's cells as a mask that slides over the board: its element offsets from the first
// element, placed with that element on an anchor cell. It answers where the block stays on
// the board, which cells it covers there and whether it fits anywhere, without a walk over
// its cells.
#pragma once

#include <cstdint>
#include <span>

#include "rules/Grid.h"

namespace Orvo::rules {

class BlockShape {
public:
    BlockShape() = default;
    // `offsets` from the block's first element (which is (0, 0) for a shape learnt from its
    // elements; any offset may be negative).
    explicit BlockShape(std::span<const GridCoordinate> offsets);

    // A block without elements: it covers nothing and fits anywhere empty.
    bool empty() const { return m_Count == 0; }
    int cellCount() const { return m_Count; }
    // Whether the whole block stays on the board with its first element at (x, y).
    bool OnBoard(int x, int y) const {
        return x >= m_MinAnchorX && x <= m_MaxAnchorX && y >= m_MinAnchorY && y <= m_MaxAnchorY;
    }
    // The cells it covers from (x, y); only for an anchor that is OnBoard.
    uint64_t At(int x, int y) const {
        return m_Base << ((y - m_MinAnchorY) * GRID_SIZE + (x - m_MinAnchorX));
    }
    // Whether it fits at some anchor of a board whose filled cells are `filled`: the anchor
    // cell and every covered cell on the board and free.
    bool FitsAnywhere(uint64_t filled) const;

private:
    // The cells covered at the lowest anchor that keeps the block on the board, and the same
    // with the anchor cell, which must be free too.
    uint64_t m_Base = 0;
    uint64_t m_FitBase = 0;
    int m_Count = 0;
    int m_MinAnchorX = 0, m_MaxAnchorX = -1, m_MinAnchorY = 0, m_MaxAnchorY = -1;
};

} // namespace Orvo::rules
