// The board as the rules see it: 8 × 8 cells addressed by column x from the left and row y
// from the bottom, the colours a cell or a block element can carry, and each cell as one bit
// of a 64-bit mask (bit y * 8 + x), so that a whole-board test is a few word operations.
#pragma once

#include <bit>
#include <cstdint>

namespace Orvo {

enum class GridElementType : int32_t {
    Gray = 0,
    Blue = 1,
    Yellow = 2,
    Red = 3,
    Pink = 4,
    Green = 5,
    Cyan = 6,
    Purple = 7,
};

// The colours in play: the spawner chooses and balances only Blue to Cyan.
constexpr int FIRST_PLAY_TYPE = 1;
constexpr int LAST_PLAY_TYPE = 6;

// Cell column x from the left and row y from the bottom.
struct GridCoordinate {
    int32_t x = 0;
    int32_t y = 0;

    constexpr GridCoordinate() = default;
    constexpr GridCoordinate(int32_t xIn, int32_t yIn) : x(xIn), y(yIn) {}
    constexpr bool Compare(const GridCoordinate& other) const {
        return x == other.x && y == other.y;
    }
    constexpr bool operator==(const GridCoordinate&) const = default;
};

namespace rules {

constexpr int GRID_SIZE = 8;
constexpr int CELL_COUNT = GRID_SIZE * GRID_SIZE;
constexpr uint64_t ROW0 = 0xffull;                  // y = 0
constexpr uint64_t COLUMN0 = 0x0101010101010101ull; // x = 0

constexpr bool OnGrid(int x, int y) {
    return x >= 0 && x < GRID_SIZE && y >= 0 && y < GRID_SIZE;
}
constexpr int CellIndex(int x, int y) {
    return y * GRID_SIZE + x;
}
constexpr uint64_t Bit(int x, int y) {
    return uint64_t{1} << CellIndex(x, y);
}
constexpr uint64_t Row(int y) {
    return ROW0 << (y * GRID_SIZE);
}
constexpr uint64_t Column(int x) {
    return COLUMN0 << x;
}
inline int CellCount(uint64_t cells) {
    return std::popcount(cells);
}

} // namespace rules
} // namespace Orvo
