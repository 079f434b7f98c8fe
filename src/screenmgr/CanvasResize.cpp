#include "screenmgr/CanvasResize.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Canvas.h"

namespace ScreenMgr {

void CanvasResize::Initialize() {
    m_canvas = gameObject().GetComponent<engine::Canvas>();
    m_rectTransform = gameObject().rectTransform();
    engine::Transform* safe = transform().Find("SafeArea");
    m_safeAreaTransform =
        safe && safe->IsRect() ? static_cast<engine::RectTransform*>(safe) : nullptr;
    m_aspectRatio =
        static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
    m_fittedChange = engine::Screen::changeCount();
    ScaleCanvas();
    ApplySafeArea();
}

void CanvasResize::Update() {
    if (engine::Screen::changeCount() != m_fittedChange)
        Initialize();
}

void CanvasResize::ScaleCanvas() {
    if (!m_canvas)
        return;
    // 1920 by 1080 gives about 1.78 and matches width (0); 2048 by 1536 gives about 1.33 and
    // matches height (1).
    m_canvas->matchWidthOrHeight = m_aspectRatio <= 1.5f ? 1.0f : 0.0f;
    m_canvas->SetScreenSize({static_cast<float>(engine::Screen::width()),
                             static_cast<float>(engine::Screen::height())});
}

void CanvasResize::ApplySafeArea() {
    if (!m_safeAreaTransform)
        return;
    engine::Rect area = engine::Screen::safeArea();
    engine::Vec2 min{area.x, area.y};
    if (min.y > 0.0f)
        min.y += 25.0f;
    engine::Vec2 max = min + engine::Vec2{area.width, area.height};
    // The canvas's pixel rectangle is the screen.
    float w = static_cast<float>(engine::Screen::width());
    float h = static_cast<float>(engine::Screen::height());
    // The raise never lifts the area past the screen's top edge: with a bottom inset and
    // nothing above, the area loses those pixels at the top instead, so that the score and
    // the pause button, which hang from its top, stay whole on the screen.
    max.y = std::min(max.y, h);
    min.y = std::min(min.y, max.y);
    m_safeAreaTransform->anchorMin = {min.x / w, min.y / h};
    m_safeAreaTransform->anchorMax = {max.x / w, max.y / h};
    m_safeAreaTransform->anchoredPosition = {0, 0};
    m_safeAreaTransform->sizeDelta = {0, 0};
}

} // namespace ScreenMgr
