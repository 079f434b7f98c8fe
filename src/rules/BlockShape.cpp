#include "rules/BlockShape.h"

#include <algorithm>

namespace Orvo::rules {

BlockShape::BlockShape(std::span<const GridCoordinate> offsets) {
    // The anchor cell counts as part of the block's extent: it lies on the board and must be
    // free, whether or not an element stands on it.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const GridCoordinate& d : offsets) {
        minX = std::min(minX, d.x);
        maxX = std::max(maxX, d.x);
        minY = std::min(minY, d.y);
        maxY = std::max(maxY, d.y);
    }
    m_Count = static_cast<int>(offsets.size());
    if (maxX - minX >= GRID_SIZE || maxY - minY >= GRID_SIZE)
        return; // wider than the board: no anchor keeps it on, it fits nowhere
    m_MinAnchorX = -minX;
    m_MaxAnchorX = GRID_SIZE - 1 - maxX;
    m_MinAnchorY = -minY;
    m_MaxAnchorY = GRID_SIZE - 1 - maxY;
    for (const GridCoordinate& d : offsets)
        m_Base |= Bit(d.x - minX, d.y - minY);
    m_FitBase = m_Base | Bit(-minX, -minY);
}

bool BlockShape::FitsAnywhere(uint64_t filled) const {
    for (int y = m_MinAnchorY; y <= m_MaxAnchorY; ++y)
        for (int x = m_MinAnchorX; x <= m_MaxAnchorX; ++x)
            if (((m_FitBase << ((y - m_MinAnchorY) * GRID_SIZE + (x - m_MinAnchorX))) & filled) ==
                0)
                return true;
    return false;
}

} // namespace Orvo::rules
