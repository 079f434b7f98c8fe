// A UI text label laid out in its RectTransform. fontSize is in canvas units, so labels
// keep their size relative to the layout on every screen. A text too long for the rectangle
// is drawn smaller, down to minSizeRatio of its size, then on more lines (TextLayout).
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/render/Graphic.h"
#include "platform/render/TextAnchor.h"
#include "platform/text/TextLayout.h"

namespace engine::ui {

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 40.0f;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;

    // A copy of the text drawn behind it, offset in canvas units.
    bool shadow = false;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.45f};
    Vec2 shadowOffset{0.0f, -4.0f};

    // A ring of copies around the text, outlineWidth canvas units away.
    bool outline = false;
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 2.0f;

    // The smallest share of fontSize the text shrinks to before it goes on more lines.
    float minSizeRatio = 0.7f;

    // How the text stands in the rectangle, as it is drawn.
    const TextFit& Fitted() const;

private:
    mutable FitCache m_Fit;
};

} // namespace engine::ui
