/*
 * Compares the screen's change counter with the last fitted one and turns the safe area into
 * anchor fractions.
 */
#include "screenmgr/SafeAreaRect.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"

namespace ScreenMgr {

void SafeAreaRect::Update() {
    if (engine::Screen::changeCount() != m_FittedChange)
        Fit();
}

void SafeAreaRect::Fit() {
    // Stored before the early return, so a missing rectangle is not retried on every update.
    m_FittedChange = engine::Screen::changeCount();
    engine::RectTransform* rect = gameObject().rectTransform();
    if (!rect)
        return;
    const engine::Rect area = engine::Screen::safeArea();
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    rect->anchorMin = {area.x / w, area.y / h};
    rect->anchorMax = {(area.x + area.width) / w, (area.y + area.height) / h};
    // With zero offset and size, the anchors alone set the edges.
    rect->anchoredPosition = {0, 0};
    rect->sizeDelta = {0, 0};
}

} // namespace ScreenMgr
