/*
 * Keeps one ring picture on its own canvas and fits it around whatever screen rectangle it is
 * given. BuildFocusRing creates the canvas and the picture and hands both to the component; Show
 * then converts the rectangle to canvas units, chooses circle or sliced rectangle, and sizes and
 * activates the picture, while Hide only deactivates it. The same picture serves both shapes, so
 * Show sets type, position and size on each call.
 */
#include "input/FocusRing.h"

#include <algorithm>

#include "content/GameSprites.h"
#include "content/SpriteFactory.h"
#include "content/UiBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Canvas.h"
#include "platform/render/ui/Image.h"
#include "screenmgr/CanvasResize.h"

namespace Orvo {
namespace {

// Over the save notice too: the focus is what the player acts on next.
constexpr int RING_CANVAS_ORDER = 110;

} // namespace

void FocusRing::ReleaseFields() {
    m_Canvas.Reset();
    m_Ring.Reset();
}

// Whether the ring is up is read from the picture's own active flag, so there is no second flag to
// keep in step; a missing picture counts as hidden.
bool FocusRing::shown() const {
    const engine::ui::Image* ring = m_Ring.Get();
    return ring && ring->gameObject().activeSelf();
}

void FocusRing::Hide() {
    if (engine::ui::Image* ring = m_Ring.Get(); ring && ring->gameObject().activeSelf())
        ring->gameObject().SetActive(false);
}

void FocusRing::Show(const engine::Rect& screenRect, bool round) {
    engine::ui::Image* ring = m_Ring.Get();
    const engine::Canvas* canvas = m_Canvas.Get();
    if (!ring || !canvas)
        return;
    const engine::Vec2 min = canvas->ScreenToCanvas(screenRect.Min());
    const engine::Vec2 max = canvas->ScreenToCanvas(screenRect.Max());
    engine::Vec2 size = max - min;
    const engine::Vec2 centre = (min + max) * 0.5f;
    const engine::SpriteLibrary& sprites = app::GameSprites::Get();
    if (round) {
        // The longer side decides, so an oval rectangle still gets a true circle: 100 by 80 gives
        // 100 + 20 = 120, the small circle, and 250 by 250 gives 270, the large one.
        const float across = std::max(size.x, size.y) + 2.0f * GAP;
        // The line's inside edge is `stroke` (and one unit of margin) inside the picture's
        // edge, of 64 from its centre: the picture is drawn that much larger.
        const bool large = across > LARGE_CIRCLE;
        const float stroke = large ? engine::SpriteFactory::FOCUS_CIRCLE_STROKE_LARGE
                                   : engine::SpriteFactory::FOCUS_CIRCLE_STROKE_SMALL;
        const float outer = across * 64.0f / (63.0f - stroke);
        size = {outer, outer};
        const char* name = large ? "focus_circle_large" : "focus_circle_small";
        // Comparing names first means the sprite is looked up only when the shape changes, not on
        // each call.
        if (!ring->sprite || ring->sprite->name() != name)
            ring->sprite = sprites.Get(name);
        ring->type = engine::ui::Image::Type::Simple;
    } else {
        // The sliced line is 12 units wide, drawn inside the rectangle's edge.
        size += engine::Vec2{2.0f * (GAP + 12.0f), 2.0f * (GAP + 12.0f)};
        if (!ring->sprite || ring->sprite->name() != "focus_ring")
            ring->sprite = sprites.Get("focus_ring");
        ring->type = engine::ui::Image::Type::Sliced;
    }
    engine::RectTransform& rt = *ring->gameObject().rectTransform();
    rt.anchoredPosition = centre;
    rt.sizeDelta = size;
    // Activated last, so a ring that was hidden comes up already in its new place.
    if (!ring->gameObject().activeSelf())
        ring->gameObject().SetActive(true);
}

FocusRing* BuildFocusRing(engine::World& world) {
    engine::GameObject* canvasObject = world.CreateUIObject("FocusRingCanvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->sortingOrder = RING_CANVAS_ORDER;
    canvas->overlay = true;
    canvasObject->AddComponent<ScreenMgr::CanvasResize>();
    engine::GameObject* ringObject = world.CreateUIObject("FocusRing", &canvasObject->transform());
    engine::RectTransform& rt = *ringObject->rectTransform();
    // Both anchors sit at the canvas's bottom left corner, which lets Show write the converted
    // centre and size directly.
    rt.anchorMin = rt.anchorMax = {0.0f, 0.0f};
    auto* image = app::ui::Picture(ringObject, app::GameSprites::Get().Get("focus_ring"),
                                   engine::Color::White(), true);
    image->raycastTarget = false;
    image->preserveAspect = false;
    // The component lives on the canvas object, not on the picture, so hiding the ring does not
    // deactivate the component.
    auto* ring = canvasObject->AddComponent<FocusRing>();
    ring->m_Canvas = canvas;
    ring->m_Ring = image;
    ringObject->SetActive(false);
    return ring;
}

} // namespace Orvo
