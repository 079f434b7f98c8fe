// The colours of cells and block elements, cell coordinates, and the designer's colour records.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Sprite.h"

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

// One colour's record: its type and the picture shown in a cell or element.
struct GridElementTypeData {
    GridElementType type = GridElementType::Gray;
    engine::SpritePtr icon;
};

// The designer's list of colour records, one per type; Gray carries the lost-board grey.
class GridElementTypeConfigures {
public:
    std::vector<GridElementTypeData> m_Configures;

    // The first record of `type`; the second record of the list when none has that type.
    const GridElementTypeData* GetDataByType(GridElementType type) const;
    // The record of a uniformly drawn colour from Blue to Cyan.
    const GridElementTypeData* GetRandomData() const;
};

} // namespace Orvo
