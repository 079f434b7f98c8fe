// A timeline plays tweens and callbacks on one clock (what other tweening libraries call a
// sequence). A tween added to it is owned by it: it no longer advances on its own, and at
// timeline time T it stands at its own time T - start. Build a timeline before it starts
// playing (on the next manager Update); additions after that are refused.
#pragma once

#include <string_view>

#include "platform/tween/Tween.h"

namespace engine {

class Timeline {
public:
    Timeline() = default;
    explicit Timeline(TweenHandle handle) : m_Handle(handle) {}

    // After everything added so far.
    Timeline Append(TweenHandle tween) const;
    // At the same start as the last tween appended or inserted.
    Timeline Join(TweenHandle tween) const;
    Timeline Insert(float atTime, TweenHandle tween) const;
    Timeline AppendInterval(float seconds) const;
    // Callbacks fire once per loop, when the playhead crosses their time.
    Timeline AppendCallback(TweenCallback callback) const;
    Timeline InsertCallback(float atTime, TweenCallback callback) const;

    Timeline SetLoops(int count, LoopType type = LoopType::Restart) const;
    Timeline SetDelay(float seconds) const;
    Timeline SetId(std::string_view tag) const { return SetId(TagOf(tag)); }
    Timeline SetId(TweenTag tag) const;
    Timeline SetUpdate(bool ignoreTimeScale) const;
    Timeline OnComplete(TweenCallback callback) const;

    // Kills the timeline and every tween it owns; with complete, it first jumps to its end,
    // firing the callbacks and completions not yet reached.
    void Kill(bool complete = false) const { m_Handle.Kill(complete); }
    bool IsActive() const { return m_Handle.IsActive(); }
    // Seconds of one loop: the latest end of its tweens, intervals and callbacks.
    float Duration() const { return m_Handle.Duration(); }
    TweenHandle handle() const { return m_Handle; }

private:
    TweenHandle m_Handle;
};

} // namespace engine
