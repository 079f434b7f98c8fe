// Text drawn in world space with the sprites, seen through the main camera: floating scores
// and labels over the board. Its box and font size are in world units.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/TextAnchor.h"

namespace engine {

class TextMesh : public Behaviour {
public:
    std::string text;
    float fontSize = 0.8f; // world units
    Vec2 size{4.0f, 1.2f}; // the box the text is laid out in, centred on the object
    Color color = Color::White();
    bool bold = true;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    int sortingOrder = 0;
};

} // namespace engine
