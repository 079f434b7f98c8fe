/*
 * Turns a block's cell offsets into one bit mask at its lowest anchor, so that a fit test
 * elsewhere is a shift and an AND, and finds full lines by comparing whole row and column masks.
 */
#include "harness/BoardMask.h"

#include <algorithm>

namespace Orvo::app {

BlockMask::BlockMask(const std::vector<GridCoordinate>& offsets) {
    if (offsets.empty())
        return;
    int minX = offsets[0].x, maxX = minX, minY = offsets[0].y, maxY = minY;
    for (const GridCoordinate& d : offsets) {
        minX = std::min(minX, d.x);
        maxX = std::max(maxX, d.x);
        minY = std::min(minY, d.y);
        maxY = std::max(maxY, d.y);
    }
    if (maxX - minX >= mask::SIZE || maxY - minY >= mask::SIZE)
        return; // wider than the board: it fits nowhere
    // Offsets of x from -1 to 1 allow anchors 1 to 6. An empty or too wide block keeps the default
    // range 0 to -1, so FitsAnywhere has nothing to loop over.
    m_MinAnchorX = -minX;
    m_MaxAnchorX = mask::SIZE - 1 - maxX;
    m_MinAnchorY = -minY;
    m_MaxAnchorY = mask::SIZE - 1 - maxY;
    for (const GridCoordinate& d : offsets)
        m_Base |= mask::Bit(d.x - minX, d.y - minY);
    m_Count = static_cast<int>(offsets.size());
}

bool BlockMask::FitsAnywhere(uint64_t filled) const {
    for (int y = m_MinAnchorY; y <= m_MaxAnchorY; ++y)
        for (int x = m_MinAnchorX; x <= m_MaxAnchorX; ++x)
            if ((At(x, y) & filled) == 0)
                return true;
    return false;
}

uint64_t FullLinesThrough(uint64_t filled, uint64_t cells, int& lineCount) {
    uint64_t lines = 0;
    lineCount = 0;
    for (int i = 0; i < mask::SIZE; ++i) {
        const uint64_t row = mask::Row(i), column = mask::Column(i);
        // Where a full row and a full column cross, both count but share a bit: 2 lines, 15 cells.
        if ((cells & row) && (filled & row) == row) {
            lines |= row;
            ++lineCount;
        }
        if ((cells & column) && (filled & column) == column) {
            lines |= column;
            ++lineCount;
        }
    }
    return lines;
}

} // namespace Orvo::app
