// A UI element showing a whole image that is not a sprite (a screenshot, a picture made at
// run time), tinted by its colour; a flat colour when it has none. The image must outlive
// the element or be cleared from it first.
#pragma once

#include "platform/render/Graphic.h"
#include "platform/render/Image.h"

namespace engine::ui {

class RawImage : public Graphic {
public:
    const engine::Image* texture = nullptr;
};

} // namespace engine::ui
