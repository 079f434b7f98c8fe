/*
 * Keeps a rect as wide as its label's fitted text, up to a maximum, with LateUpdate measuring
 * again when the text shaper's revision changes.
 */
#include "screens/Underline.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/ui/Text.h"
#include "platform/text/TextShaper.h"

namespace Orvo {

void Underline::LateUpdate() {
    if (engine::TextShaper::Get().revision() != m_Revision)
        Follow();
}

void Underline::Follow() {
    // Stored before the early return, so LateUpdate does not retry a missing label until the next
    // revision.
    m_Revision = engine::TextShaper::Get().revision();
    const engine::ui::Text* label = m_Label.Get();
    engine::RectTransform* rt = gameObject().rectTransform();
    if (!label || !rt)
        return;
    rt->sizeDelta.x = std::min(m_MaxWidth, label->Fitted().extent.x);
}

} // namespace Orvo
