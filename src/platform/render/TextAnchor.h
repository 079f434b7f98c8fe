// Where a text sits inside its rectangle: vertically upper/middle/lower, horizontally
// left/centre/right.
#pragma once

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// 0 left, 1 centre, 2 right.
constexpr int HorizontalIndex(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
// 0 upper, 1 middle, 2 lower.
constexpr int VerticalIndex(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

} // namespace engine
