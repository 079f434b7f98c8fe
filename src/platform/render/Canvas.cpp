/*
 * Chooses the main canvas and fits a canvas's root rectangle to a screen. The rectangle is sized
 * in canvas units, so its size times the scale factor gives back the screen's pixels.
 */
#include "platform/render/Canvas.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace engine {

Canvas* Canvas::Main() {
    World* world = World::Current();
    if (!world)
        return nullptr;
    Canvas* best = nullptr;
    for (const auto& go : world->objects()) {
        if (go->IsDestroyRequested() || !go->activeInHierarchy())
            continue;
        // The strict comparison keeps the earlier object when orders tie.
        if (auto* c = go->GetComponent<Canvas>();
            c && !c->overlay && (!best || c->sortingOrder > best->sortingOrder))
            best = c;
    }
    return best;
}

RectTransform& Canvas::rectTransform() const {
    return *gameObject().rectTransform();
}

void Canvas::Awake() {
    SetScreenSize(m_ScreenSize);
}

void Canvas::SetScreenSize(Vec2 pixels) {
    m_ScreenSize = pixels;
    float logW = std::log2(pixels.x / referenceResolution.x);
    float logH = std::log2(pixels.y / referenceResolution.y);
    // Blending logarithms makes opposite ratios cancel: twice the width and half the height at 0.5
    // give 1, not 1.25.
    m_ScaleFactor = std::pow(2.0f, Lerp(logW, logH, matchWidthOrHeight));
    if (RectTransform* rt = gameObject().rectTransform()) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {0, 0};
        rt->sizeDelta = pixels / m_ScaleFactor;
    }
}

} // namespace engine
