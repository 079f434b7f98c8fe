/*
 * Plays the rising "+ N" text on a pooled object. Show sets the text and starts a timeline of
 * scaling, movement and fading, and the timeline's end calls Finish, which restores the object and
 * returns it to the pool. Either text mesh may be missing.
 */
#include "score/FloatingScore.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/TextMesh.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/Tweens.h"

namespace Orvo {

void FloatingScore::ReleaseFields() {
    m_ScoreText.Reset();
    m_ShadowText.Reset();
}

void FloatingScore::SetAlpha(float alpha) {
    for (engine::TextMesh* t : {m_ScoreText.Get(), m_ShadowText.Get()})
        if (t)
            t->color.a = alpha;
}

// Clears what Show changed before despawning, so the pooled object carries no old text or
// transparency.
void FloatingScore::Finish() {
    for (engine::TextMesh* t : {m_ScoreText.Get(), m_ShadowText.Get()})
        if (t) {
            t->text.clear();
            t->color.a = 1.0f;
        }
    transform().localScale = {0, 0, 0};
    engine::ObjectPool::Despawn(&gameObject());
}

void FloatingScore::Show(int32_t score, GridElementType /*type*/) {
    transform().localScale = {0, 0, 0};
    // A block placed at the board's edge would push the text off the screen; keep it in.
    engine::Vec3 at = transform().position();
    // A block at x = 3.1 shows its text at 2.4.
    at.x = std::clamp(at.x, -MAX_X, MAX_X);
    transform().SetPosition(at);
    const std::string text = "+ " + std::to_string(score);
    for (engine::TextMesh* t : {m_ScoreText.Get(), m_ShadowText.Get()})
        if (t)
            t->text = text;
    SetAlpha(0.0f);

    const float riseTo = transform().position().y + 1.5f;
    // The fade and completion callbacks check this reference, since the object may be gone while
    // the timeline runs.
    engine::Ref<FloatingScore> self(this);
    auto fade = [this, self](float to, float duration) {
        return engine::Tweens::To(
            *this, [self] { return self && self->m_ScoreText ? self->m_ScoreText->color.a : 0.0f; },
            [self](float a) {
                if (self)
                    self->SetAlpha(a);
            },
            to, duration);
    };
    // The appended steps add up to 0.5 + 0.4 + 0.3 + 0.3 + 0.6 = 2.1 seconds, the value of
    // DURATION. The inserted fades use absolute times: 0.5 is where the pop starts and 1.5 where
    // the rise starts, so they must move with those steps.
    engine::Tweens::NewTimeline()
        .AppendInterval(0.5f)
        .Append(engine::Tweens::Scale(transform(), engine::Vec3{1.2f, 1.2f, 0.0f}, 0.4f))
        .Append(engine::Tweens::Scale(transform(), engine::Vec3{1.0f, 1.0f, 0.0f}, 0.3f)
                    .SetEase(engine::Ease::OutBack))
        .AppendInterval(0.3f)
        .Append(engine::Tweens::MoveY(transform(), riseTo, 0.6f))
        .Insert(0.5f, fade(1.0f, 0.2f))
        .Insert(1.5f, fade(0.0f, 0.6f))
        .OnComplete([self] {
            if (self)
                self->Finish();
        });
}

} // namespace Orvo
