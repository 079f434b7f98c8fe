/*
 * Turns calls on a handle into edits of the slot it names in its manager's pool, or into questions
 * about it. Options go through Edit, which looks the slot up anew each time and returns the same
 * handle, so a chain still works after the tween has ended. The settings live in the slot, where
 * the manager reads them as it plays.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <utility>

#include "platform/tween/TweenManager.h"

namespace engine {

template <typename F> TweenHandle TweenHandle::Edit(F&& edit) const {
    if (auto* slot = m_Manager ? m_Manager->Find(*this) : nullptr)
        edit(*slot);
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    return Edit([&](auto& s) {
        s.ease = ease;
        // Apply prefers a curve to the ease, so a curve left here would hide the new ease.
        s.curve = nullptr;
    });
}

TweenHandle TweenHandle::SetEase(const AnimationCurve* curve) const {
    return Edit([&](auto& s) { s.curve = curve; });
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    return Edit([&](auto& s) { s.delay = seconds > 0.0f ? seconds : 0.0f; });
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
    return Edit([&](auto& s) {
        // -5 is stored as -1 and 0 as 1, so a count set here is either -1 or at least 1.
        s.loops = count < 0 ? -1 : std::max(count, 1);
        s.loopType = type;
    });
}

TweenHandle TweenHandle::SetId(TweenTag tag) const {
    return Edit([&](auto& s) { s.tag = tag; });
}

TweenHandle TweenHandle::SetUpdate(bool ignoreTimeScale) const {
    return Edit([&](auto& s) { s.ignoreTimeScale = ignoreTimeScale; });
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
    return Edit([&](auto& s) { s.relative = relative; });
}

TweenHandle TweenHandle::SetKind(TweenKind kind) const {
    return Edit([&](auto& s) { s.kind = kind; });
}

TweenHandle TweenHandle::OnComplete(TweenCallback callback) const {
    return Edit([&](auto& s) { s.onComplete = std::move(callback); });
}

void TweenHandle::Kill(bool complete) const {
    if (m_Manager)
        m_Manager->Kill(*this, complete);
}

bool TweenHandle::IsActive() const {
    return m_Manager && m_Manager->IsActive(*this);
}

float TweenHandle::Duration() const {
    const auto* s = m_Manager ? std::as_const(*m_Manager).Find(*this) : nullptr;
    return s ? s->duration : 0.0f;
}

} // namespace engine
