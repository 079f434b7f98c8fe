// A UI picture filling its RectTransform: a sprite, or a flat colour when it has none.
// Sliced images keep a panel sprite's corners; fillAmount shows only the left part (or the
// right, for a layout read from right to left), for progress bars.
#pragma once

#include "platform/render/Graphic.h"
#include "platform/render/Sprite.h"

namespace engine::ui {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };

    SpritePtr sprite;
    Type type = Type::Simple;
    // 0..1: the share of the width shown, from the left (from the right with fillFromRight).
    float fillAmount = 1.0f;
    bool fillFromRight = false;
    // Simple images only: fit the sprite's shape inside the rectangle, centred.
    bool preserveAspect = false;
};

} // namespace engine::ui
