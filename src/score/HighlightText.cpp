/*
 * Plays the praise as one timeline on the object's scale: 0.7 s hidden, 0.5 s growing to 1.5, 0.5
 * s held and 0.3 s shrinking, 2 s in all before it is despawned. The word stays from one use to
 * the next, so SetWord belongs before each Show.
 */
#include "score/HighlightText.h"

#include "platform/core/GameObject.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/Tweens.h"

namespace Orvo {

void HighlightText::ReleaseFields() {
    m_Renderer.Reset();
    m_Word.Reset();
    m_Shadow.Reset();
}

void HighlightText::SetWord(std::string_view word) {
    if (m_Word)
        m_Word->text.assign(word);
    if (m_Shadow)
        m_Shadow->text.assign(word);
}

void HighlightText::Show(const engine::SpritePtr& sprite) {
    if (m_Renderer)
        m_Renderer->sprite = sprite;
    // Zero scale keeps the picture unseen during the opening wait.
    transform().localScale = {0, 0, 0};
    engine::Ref<HighlightText> self(this);
    engine::Tweens::NewTimeline()
        .AppendInterval(0.7f)
        .Append(engine::Tweens::Scale(transform(), engine::Vec3{1.5f, 1.5f, 0.0f}, 0.5f)
                    .SetEase(engine::Ease::OutBack))
        .AppendInterval(0.5f)
        .Append(engine::Tweens::Scale(transform(), engine::Vec3{0.0f, 0.0f, 0.0f}, 0.3f)
                    .SetEase(engine::Ease::InBack))
        .OnComplete([self] {
            // The object may be destroyed before the timeline ends, so the reference is tested
            // before use.
            if (!self)
                return;
            if (self->m_Renderer)
                self->m_Renderer->color = engine::Color::White();
            self->transform().localScale = {0, 0, 0};
            engine::ObjectPool::Despawn(&self->gameObject());
        });
}

} // namespace Orvo
