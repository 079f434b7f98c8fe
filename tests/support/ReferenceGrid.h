// A board written out as plain booleans, apart from the code under test: the tests' own
// reference for whether a block's cells fit.
#pragma once

#include <array>
#include <vector>

#include "rules/Grid.h"

namespace test {

using Grid = std::array<std::array<bool, 8>, 8>; // [x][y]

// The block's cells, offsets from (ax, ay), all on the board and all empty.
inline bool Fits(const Grid& g, const std::vector<Orvo::GridCoordinate>& offsets, int ax, int ay) {
    for (const Orvo::GridCoordinate& d : offsets) {
        int x = ax + d.x, y = ay + d.y;
        if (x < 0 || x > 7 || y < 0 || y > 7 || g[x][y])
            return false;
    }
    return true;
}

} // namespace test
