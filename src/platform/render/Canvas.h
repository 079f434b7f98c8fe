// The root of the UI: a rectangle in canvas units scaled onto the screen. The scaler keeps
// the reference resolution's proportions by matching the screen's width, height or a blend
// of both, as designers set it; screen pixels and canvas units both have their origin at the
// bottom left.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class RectTransform;

class Canvas : public Behaviour {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height; values between blend them.
    float matchWidthOrHeight = 0.0f;
    // Drawn after canvases of lower order.
    int sortingOrder = 0;
    // A canvas that only lays a notice over the others; it is never the main canvas.
    bool overlay = false;

    // The canvas of the current world that draws on top, overlays aside, or none.
    static Canvas* Main();

    // Lays the canvas out for a screen of the given size in pixels.
    void SetScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return m_ScreenSize; }
    float scaleFactor() const { return m_ScaleFactor; }
    Vec2 ScreenToCanvas(Vec2 pixel) const { return pixel / m_ScaleFactor; }
    Vec2 CanvasToScreen(Vec2 point) const { return point * m_ScaleFactor; }
    RectTransform& rectTransform() const;

    void Awake() override;

private:
    Vec2 m_ScreenSize{720.0f, 1280.0f};
    float m_ScaleFactor = 1.0f;
};

} // namespace engine
