// The 8 × 8 board as one 64-bit mask of filled cells (bit y * 8 + x), for the bot's search
// and the rules-only simulation: a placement, a fit test or a full line is a few word
// operations instead of a walk over the cells.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "board/GridElementType.h"

namespace Orvo::app {

namespace mask {

constexpr int SIZE = 8;
constexpr uint64_t ROW0 = 0xffull;                  // y = 0
constexpr uint64_t COLUMN0 = 0x0101010101010101ull; // x = 0

constexpr uint64_t Bit(int x, int y) {
    return uint64_t{1} << (y * SIZE + x);
}
constexpr uint64_t Row(int y) {
    return ROW0 << (y * SIZE);
}
constexpr uint64_t Column(int x) {
    return COLUMN0 << x;
}

} // namespace mask

// A block's cells as a mask that slides over the board: the cells with the block's first
// element at an anchor cell, for every anchor where the whole block stays on the board.
class BlockMask {
public:
    BlockMask() = default;
    explicit BlockMask(const std::vector<GridCoordinate>& offsets);

    bool empty() const { return m_Count == 0; }
    int cellCount() const { return m_Count; }
    // Whether the block stays on the board with its first element at (x, y).
    bool OnBoard(int x, int y) const {
        return x >= m_MinAnchorX && x <= m_MaxAnchorX && y >= m_MinAnchorY && y <= m_MaxAnchorY;
    }
    // The cells it covers from (x, y); only for an anchor that is OnBoard.
    uint64_t At(int x, int y) const {
        return m_Base << ((y - m_MinAnchorY) * mask::SIZE + (x - m_MinAnchorX));
    }
    // Whether it fits anywhere on a board with `filled` cells.
    bool FitsAnywhere(uint64_t filled) const;

private:
    uint64_t m_Base = 0; // the cells at the lowest anchor that keeps it on the board
    int m_Count = 0;
    int m_MinAnchorX = 0, m_MaxAnchorX = -1, m_MinAnchorY = 0, m_MaxAnchorY = -1;
};

// The rows and columns that `filled` has full among those that pass through `cells`.
uint64_t FullLinesThrough(uint64_t filled, uint64_t cells, int& lineCount);

inline int CellCount(uint64_t cells) {
    return std::popcount(cells);
}

} // namespace Orvo::app
