/*
 * Builds a timeline by passing each call on: additions go to the manager, options to the handle.
 * The methods are const because they change the manager's slot and not the Timeline, and the
 * returned copy names the same timeline, so calls chain. Without a manager, as after default
 * construction, they do nothing.
 */
#include "platform/tween/Timeline.h"

#include <utility>

#include "platform/tween/TweenManager.h"

namespace engine {

Timeline Timeline::Append(TweenHandle tween) const {
    if (TweenManager* m = m_Handle.manager())
        m->TimelineAdd(m_Handle, TweenManager::Placement::Append, 0.0f, tween, nullptr);
    return *this;
}

Timeline Timeline::Join(TweenHandle tween) const {
    if (TweenManager* m = m_Handle.manager())
        m->TimelineAdd(m_Handle, TweenManager::Placement::Join, 0.0f, tween, nullptr);
    return *this;
}

Timeline Timeline::Insert(float atTime, TweenHandle tween) const {
    if (TweenManager* m = m_Handle.manager())
        m->TimelineAdd(m_Handle, TweenManager::Placement::At, atTime, tween, nullptr);
    return *this;
}

// Moves the end on but not the point Join uses: after a first tween of 0.3 s and an interval of
// 0.2 s, Append starts at 0.5 and Join at 0.
Timeline Timeline::AppendInterval(float seconds) const {
    if (TweenManager* m = m_Handle.manager())
        m->TimelineInterval(m_Handle, seconds);
    return *this;
}

// An empty callback is dropped here, since TimelineAdd takes an empty callback to mean that a
// tween is being added.
Timeline Timeline::AppendCallback(TweenCallback callback) const {
    if (TweenManager* m = m_Handle.manager(); m && callback)
        m->TimelineAdd(m_Handle, TweenManager::Placement::Append, 0.0f, {}, std::move(callback));
    return *this;
}

Timeline Timeline::InsertCallback(float atTime, TweenCallback callback) const {
    if (TweenManager* m = m_Handle.manager(); m && callback)
        m->TimelineAdd(m_Handle, TweenManager::Placement::At, atTime, {}, std::move(callback));
    return *this;
}

Timeline Timeline::SetLoops(int count, LoopType type) const {
    m_Handle.SetLoops(count, type);
    return *this;
}

Timeline Timeline::SetDelay(float seconds) const {
    m_Handle.SetDelay(seconds);
    return *this;
}

Timeline Timeline::SetId(TweenTag tag) const {
    m_Handle.SetId(tag);
    return *this;
}

Timeline Timeline::SetUpdate(bool ignoreTimeScale) const {
    m_Handle.SetUpdate(ignoreTimeScale);
    return *this;
}

Timeline Timeline::OnComplete(TweenCallback callback) const {
    m_Handle.OnComplete(std::move(callback));
    return *this;
}

} // namespace engine
