// Fitting the game's picture into a window of another shape: the largest rectangle of the
// game's aspect centred in the window, and the mapping of window points back to game pixels
// (origin at the bottom left, as the game's touches use).
#pragma once

#include <algorithm>

#include "platform/core/Math.h"

namespace engine {

// The picture's rectangle in window pixels, origin at the top left (as windows count).
inline Rect LetterboxRect(Vec2 window, Vec2 game) {
    if (window.x <= 0 || window.y <= 0 || game.x <= 0 || game.y <= 0)
        return {0, 0, window.x, window.y};
    float scale = std::min(window.x / game.x, window.y / game.y);
    float w = game.x * scale;
    float h = game.y * scale;
    return {(window.x - w) * 0.5f, (window.y - h) * 0.5f, w, h};
}

// A window point (top-left origin, window pixels) in game pixels (bottom-left origin). Points
// on the bars map outside 0..game, where nothing is hit.
inline Vec2 WindowToGame(Vec2 point, Vec2 window, Vec2 game) {
    Rect r = LetterboxRect(window, game);
    float gx = (point.x - r.x) * (game.x / r.width);
    float gyTop = (point.y - r.y) * (game.y / r.height);
    return {gx, game.y - gyTop};
}

// What covers each edge of a window (a notch, rounded corners, system bars), in window
// pixels.
struct Insets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The part of the game's picture clear of a window's insets, in game pixels (origin at the
// bottom left, as the screen's safe area counts). The bars around the picture count as clear:
// an inset that falls on a bar costs the picture nothing.
inline Rect SafeAreaInGame(Insets insets, Vec2 window, Vec2 game) {
    const Rect r = LetterboxRect(window, game);
    if (r.width <= 0 || r.height <= 0)
        return {0, 0, game.x, game.y};
    const float sx = game.x / r.width;
    const float sy = game.y / r.height;
    const float x0 = (std::clamp(insets.left, r.x, r.x + r.width) - r.x) * sx;
    const float x1 = (std::clamp(window.x - insets.right, r.x, r.x + r.width) - r.x) * sx;
    const float top = (std::clamp(insets.top, r.y, r.y + r.height) - r.y) * sy;
    const float bottom = (std::clamp(window.y - insets.bottom, r.y, r.y + r.height) - r.y) * sy;
    return {x0, game.y - bottom, std::max(0.0f, x1 - x0), std::max(0.0f, bottom - top)};
}

} // namespace engine
