// Fitting the game's picture into a window of another shape: the largest rectangle of the
// game's aspect centred in the window, and the mapping of window points back to game pixels
// (origin at the bottom left, as the game's touches use).
#pragma once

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

} // namespace engine
