// Text drawn in world space with the sprites, seen through the main camera: floating scores
// and labels over the board. Its box and font size are in world units.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/TextAnchor.h"
#include "platform/text/TextLayout.h"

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
    // The smallest share of fontSize the text shrinks to before it goes on more lines.
    float minSizeRatio = 0.7f;

    // How the text stands in its box (measured at a fixed pixel size, as world units have
    // none of their own).
    const TextFit& Fitted() const {
        return m_Fit.Get(text, fontSize, bold, size, minSizeRatio, MEASURE_PIXELS);
    }
    static constexpr int MEASURE_PIXELS = 64;

private:
    mutable FitCache m_Fit;
};

} // namespace engine
