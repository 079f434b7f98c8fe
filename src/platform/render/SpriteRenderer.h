// Draws a sprite in world space at its object's position, scale and rotation, seen through
// the main camera. Lower sortingOrder draws first; equal orders draw in creation order.
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Behaviour {
public:
    SpritePtr sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    // Size in world units before the transform's scale; unset means the sprite's own size.
    std::optional<Vec2> size;
    // Stretches only the middle of a sprite with borders, keeping its corners.
    bool sliced = false;

    Vec2 drawSize() const {
        if (size)
            return *size;
        return sprite ? sprite->worldSize() : Vec2{};
    }
};

} // namespace engine
