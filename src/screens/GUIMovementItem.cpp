/*
 * Copies anchored positions between the element and its two stored values; without a rect
 * transform nothing happens.
 */
#include "screens/GUIMovementItem.h"

#include "platform/core/GameObject.h"

engine::RectTransform* GUIMovementItem::rectTrans() const {
    return gameObject().rectTransform();
}

void GUIMovementItem::SetOriginalAnchorFromCurrentAnchor() {
    if (auto* rt = rectTrans())
        m_OriginalAnchorPosition = rt->anchoredPosition;
}

void GUIMovementItem::SetTargetAnchorFromCurrentAnchor() {
    if (auto* rt = rectTrans())
        m_TargetAnchorPosition = rt->anchoredPosition;
}

// Despite the name, this writes the stored position to the element, and so does the target
// version; the Set methods go the other way.
void GUIMovementItem::ApplyOriginalAnchorFromCurrentAnchor() {
    if (auto* rt = rectTrans())
        rt->anchoredPosition = m_OriginalAnchorPosition;
}

void GUIMovementItem::ApplyTargetAnchorFromCurrentAnchor() {
    if (auto* rt = rectTrans())
        rt->anchoredPosition = m_TargetAnchorPosition;
}
