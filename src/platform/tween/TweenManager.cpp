/*
 * Plays tweens and timelines from a pool of slots that are reused. Update advances each live slot
 * that no timeline owns; a timeline then moves its playhead and places its own tweens from it,
 * down to Apply, which writes the value through the setter. Getters, setters and callbacks may
 * kill or create tweens at any moment, so code that has run one compares the slot's generation
 * before going on. Release only marks a slot dead, and Flush empties it and makes it available
 * again once the outermost pass has ended.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Motion.h"
#include "platform/tween/AnimationCurve.h"

namespace engine {

TweenManager::TweenManager() {
    Grow();
}

TweenManager::~TweenManager() {
    Clear();
}

// Passes nest when a callback calls back into the manager, such as a Kill from inside Update.
// Flushing at the inner one would destroy callbacks and entries that the outer one is still
// running.
TweenManager::Pass::~Pass() {
    if (--m_Manager.m_Depth == 0)
        m_Manager.Flush();
}

TweenManager::Slot* TweenManager::Find(TweenHandle handle) {
    return const_cast<Slot*>(std::as_const(*this).Find(handle));
}

const TweenManager::Slot* TweenManager::Find(TweenHandle handle) const {
    if (handle.m_Manager != this || handle.m_Index >= m_Slots.size())
        return nullptr;
    const Slot& s = m_Slots[handle.m_Index];
    // The generation tells this tween from an earlier or later one in the same slot, so an old
    // handle finds nothing.
    return s.state == SlotState::Live && s.generation == handle.m_Generation ? &s : nullptr;
}

// An entry may outlive its tween, whose slot can by then hold another one; the generation and the
// owner must both match before the timeline touches it.
TweenManager::Slot* TweenManager::OwnedChild(std::uint32_t owner, const Item& item) {
    Slot& c = m_Slots[item.child];
    return c.state == SlotState::Live && c.generation == item.childGeneration && c.owner == owner
               ? &c
               : nullptr;
}

void TweenManager::Grow() {
    const std::size_t old = m_Slots.size();
    const std::size_t size = old + std::max(old, RESERVED_SLOTS);
    m_Slots.resize(size);
    // Both lists get room for every slot now, so returning slots later does not allocate.
    m_FreeList.reserve(size);
    m_PendingFree.reserve(size);
    // Pushed from the highest index down because Acquire takes from the back: if slots 4 to 7 are
    // new, 4 is handed out first.
    for (std::size_t i = size; i-- > old;)
        m_FreeList.push_back(static_cast<std::uint32_t>(i));
}

std::uint32_t TweenManager::Acquire() {
    if (m_FreeList.empty())
        Grow();
    const std::uint32_t index = m_FreeList.back();
    m_FreeList.pop_back();
    Slot& s = m_Slots[index];
    s.state = SlotState::Live;
    // Update compares this stamp with its own count, so a tween made by a callback during an
    // update waits for the next one.
    s.createdInUpdate = m_UpdateCount;
    ++m_ActiveCount;
    return index;
}

void TweenManager::Release(std::uint32_t index) {
    Slot& s = m_Slots[index];
    // A second release does nothing; otherwise the index would enter the pending list twice and
    // two tweens could later share the slot.
    if (s.state != SlotState::Live)
        return;
    s.state = SlotState::Dead;
    // Handles go stale at once, although the slot's contents stay until Flush. Zero is skipped on
    // wrap-around because it marks a handle that names nothing.
    if (++s.generation == 0)
        s.generation = 1;
    --m_ActiveCount;
    m_PendingFree.push_back(index);
    if (s.isTimeline)
        for (const Item& item : s.items)
            if (!item.callback && OwnedChild(index, item))
                Release(item.child);
}

void TweenManager::Flush() {
    // Kept inside a pass: destroying a slot's callbacks may release further tweens.
    ++m_Depth;
    while (!m_PendingFree.empty()) {
        const std::uint32_t index = m_PendingFree.back();
        m_PendingFree.pop_back();
        Slot& s = m_Slots[index];
        const std::uint32_t generation = s.generation;
        // The slot is reset before its old contents are destroyed, and its generation is put back
        // so that handles to the old tween do not match the next one here.
        Slot doomed = std::exchange(s, Slot{});
        s.generation = generation;
        if (doomed.items.capacity() > 0) {
            // The entries die here; their storage is kept for the next timeline.
            doomed.items.clear();
            m_SpareItems.push_back(std::move(doomed.items));
        }
        m_FreeList.push_back(index);
    }
    --m_Depth;
}

TweenHandle TweenManager::ToChannels(const Object& target, ChannelGetter getter,
                                     ChannelSetter setter, int channels, const float* end,
                                     float duration) {
    if (!getter || !setter || !end) {
        Log::Warning("Tweens: a tween needs a getter, a setter and an end value");
        return {};
    }
    const std::uint32_t index = Acquire();
    Slot& s = m_Slots[index];
    s.target = &target;
    s.life = target.Life();
    s.getter = std::move(getter);
    s.setter = std::move(setter);
    s.channels = std::clamp(channels, 1, MAX_CHANNELS);
    // The count is clamped first, so the copy cannot run past the end of the slot's array; `end`
    // must hold at least that many values.
    std::copy(end, end + s.channels, s.to);
    s.duration = NonNegative(duration);
    return HandleOf(index);
}

Timeline TweenManager::NewTimeline() {
    const std::uint32_t index = Acquire();
    Slot& s = m_Slots[index];
    s.isTimeline = true;
    if (!m_SpareItems.empty()) {
        s.items = std::move(m_SpareItems.back());
        m_SpareItems.pop_back();
    }
    // Every entry list starts with room for the longest of the game's timelines, so a list
    // kept from a short timeline does not grow, and allocate, when a long one takes it.
    if (s.items.capacity() < MIN_TIMELINE_ITEMS)
        s.items.reserve(MIN_TIMELINE_ITEMS);
    return Timeline(HandleOf(index));
}

// Splits time since the delay into a loop and a time within it. With a duration of 2 and 3 loops,
// time 5 gives loop 2 at 1, and time 6 gives loop 2 at 2, done. A zero duration is done at once,
// even when endless.
TweenManager::Position TweenManager::Locate(const Slot& s, float time) {
    const int loops = LoopCount(s);
    if (s.duration <= 0.0f)
        return {0, 0.0f, true};
    if (loops > 0 && time >= s.duration * static_cast<float>(loops))
        return {loops - 1, s.duration, true};
    int loop = static_cast<int>(time / s.duration);
    // Rounding in the division can reach the loop count just before the end, so the index is held
    // to the last loop.
    if (loops > 0)
        loop = std::min(loop, loops - 1);
    return {loop, time - static_cast<float>(loop) * s.duration, false};
}

// Where a tween killed with complete comes to rest. An endless one with duration 3 and delay 1,
// killed at elapsed 5, is in loop 1 and goes to the end of that loop, which for a yoyo is its
// start value.
TweenManager::Position TweenManager::Final(const Slot& s) {
    if (LoopCount(s) > 0)
        return {LoopCount(s) - 1, s.duration, true};
    // Endless: finish the loop being played.
    const int loop = s.isTimeline ? std::max(s.loopIndex, 0)
                                  : Locate(s, std::max(s.elapsed - s.delay, 0.0f)).loop;
    return {loop, s.duration, true};
}

// Must run once per tween: a relative end is turned into an absolute one in place, so from 3 with
// an end of 2 becomes 5, and a second run would add the start again.
void TweenManager::Capture(Slot& s) {
    s.captured = true;
    s.getter(s.from);
    if (s.relative)
        for (int c = 0; c < s.channels; ++c)
            s.to[c] += s.from[c];
}

// Under reduced motion these tweens stay at their start value: those that do not play exactly
// once, and sizes with unequal ends, such as 1.2 by 0.8.
bool TweenManager::HeldStill(const Slot& s) {
    if (LoopCount(s) != 1)
        return true;
    // A squash or a stretch on the way to the size a button settles at: it keeps its size.
    return s.kind == TweenKind::Size && s.channels >= 2 && s.to[0] != s.to[1];
}

float TweenManager::ShortenedProgress(const Slot& s, float local) {
    const float length = std::min(s.duration, Motion::REDUCED_SECONDS);
    return length > 0.0f ? Clamp01(local / length) : 1.0f;
}

void TweenManager::Apply(Slot& s, Position p) {
    if (s.kind != TweenKind::Other && Motion::Reduced()) {
        // The change is drawn in its first moments, without overshoot or a bounce; the tween
        // still ends when it would have.
        const float eased =
            HeldStill(s) ? 0.0f : Evaluate(DEFAULT_EASE, ShortenedProgress(s, p.local));
        float value[MAX_CHANNELS];
        for (int c = 0; c < s.channels; ++c)
            value[c] = Lerp(s.from[c], s.to[c], eased);
        s.setter(value);
        return;
    }
    float t = s.duration > 0.0f ? Clamp01(p.local / s.duration) : 1.0f;
    // The time is mirrored before easing, so a backward loop retraces the forward one: a quarter
    // of the way into it, t is 0.75.
    if (Backward(s, p.loop))
        t = 1.0f - t;
    const float eased = s.curve ? s.curve->Evaluate(t) : Evaluate(s.ease, t);
    float value[MAX_CHANNELS];
    for (int c = 0; c < s.channels; ++c)
        value[c] = Lerp(s.from[c], s.to[c], eased);
    s.setter(value);
}

bool TweenManager::GotoTween(Slot& s, float position) {
    if (position < s.delay) {
        // Only a timeline rewinding moves a tween back before its start: it shows its start.
        if (s.captured)
            Apply(s, {});
        return false;
    }
    // The start value is taken only once the delay is over, so it includes whatever changed the
    // target in the meantime.
    if (!s.captured)
        Capture(s);
    const Position p = Locate(s, position - s.delay);
    Apply(s, p);
    return p.done;
}

bool TweenManager::GotoTimeline(std::uint32_t index, float position) {
    const Slot& s = m_Slots[index];
    if (position < s.delay)
        return false;
    const Position p = Locate(s, position - s.delay);
    // A false Seek means that the timeline was released on the way, so it must not be reported as
    // done.
    return Seek(index, p) && p.done;
}

bool TweenManager::Seek(std::uint32_t index, Position p) {
    Slot& s = m_Slots[index];
    if (s.loopIndex != p.loop) {
        if (s.loopIndex >= 0) {
            const bool back = Backward(s, s.loopIndex);
            if (!MoveHead(index, back ? 0.0f : s.duration, !back, true))
                return false;
        }
        s.loopIndex = p.loop;
        for (Item& item : s.items)
            item.done = false;
        // A restarting loop first rewinds every tween to its start.
        if (!Backward(s, p.loop) && s.head > 0.0f && !MoveHead(index, 0.0f, false, false))
            return false;
    }
    const bool back = Backward(s, p.loop);
    return MoveHead(index, back ? s.duration - p.local : p.local, !back, true);
}

bool TweenManager::MoveHead(std::uint32_t index, float head, bool forward, bool fire) {
    Slot& s = m_Slots[index];
    const std::uint32_t generation = s.generation;
    const float low = std::min(s.head, head);
    const float high = std::max(s.head, head);
    s.head = head;
    // Only tweens whose span the playhead swept are applied. Moving forward, later ones are
    // applied last so they win on a value they share with earlier ones; moving back, the
    // earlier ones win.
    const std::size_t count = s.items.size();
    // The entries cannot move under this loop, since a timeline that has started playing refuses
    // additions.
    for (std::size_t k = 0; k < count; ++k) {
        Item& item = s.items[forward ? k : count - 1 - k];
        if (item.callback) {
            const bool crossed = forward ? item.at <= head : item.at >= head;
            if (!fire || item.done || !crossed)
                continue;
            // Marked before the call, so the callback fires once in this loop even if later moves
            // find it crossed again.
            item.done = true;
            item.callback();
        } else if (!(forward && item.done)) {
            Slot* child = OwnedChild(index, item);
            if (!child)
                continue;
            if (!Alive(*child)) {
                Release(item.child);
                continue;
            }
            const float start = item.at + child->delay;
            const float end = start + child->duration * static_cast<float>(LoopCount(*child));
            // A tween that ends inside the sweep still counts and so lands on its end value. With
            // a span of 1.5 to 2.5, a move from 2.4 to 2.8 applies it and one from 1.2 to 1.4 does
            // not.
            if (end < low || start > high)
                continue;
            const bool finished = GotoTween(*child, head - item.at);
            // The setter may have killed the child or the whole timeline; neither may then report
            // a completion.
            if (finished && forward && s.generation == generation &&
                child->generation == item.childGeneration) {
                item.done = true;
                if (child->onComplete)
                    child->onComplete();
            }
        }
        if (s.generation != generation)
            return false;
    }
    return true;
}

void TweenManager::Complete(std::uint32_t index) {
    Slot& s = m_Slots[index];
    // Released first, so the callback sees the tween as over; the slot is reused only after
    // the pass, so the callback itself stays valid while it runs.
    Release(index);
    if (s.onComplete)
        s.onComplete();
}

// Without complete, or when the target is gone, the slot is released with no last value and no
// callback. Otherwise the end is applied first, even if the delay had not run out, and Complete
// follows unless a callback on the way has already released the slot.
void TweenManager::KillSlot(std::uint32_t index, bool complete) {
    Slot& s = m_Slots[index];
    if (!complete || !Alive(s)) {
        Release(index);
        return;
    }
    const std::uint32_t generation = s.generation;
    if (s.isTimeline) {
        Seek(index, Final(s));
    } else {
        if (!s.captured)
            Capture(s);
        Apply(s, Final(s));
    }
    if (s.generation == generation)
        Complete(index);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    Pass pass(*this);
    ++m_UpdateCount;
    // Slots added by callbacks during the loop lie past this count and wait for the next update.
    const std::size_t count = m_Slots.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        Slot& s = m_Slots[i];
        if (s.state != SlotState::Live || s.owner != NO_OWNER || s.createdInUpdate == m_UpdateCount)
            continue;
        if (!Alive(s)) {
            Release(i);
            continue;
        }
        const std::uint32_t generation = s.generation;
        s.elapsed += s.ignoreTimeScale ? unscaledDeltaTime : deltaTime;
        const bool done = s.isTimeline ? GotoTimeline(i, s.elapsed) : GotoTween(s, s.elapsed);
        if (s.generation != generation)
            continue;
        if (done) {
            Complete(i);
        } else if (s.loops < 0 && s.duration > 0.0f && s.elapsed - s.delay >= 2.0f * s.duration) {
            // Endless loops wrap by two loops (keeping the yoyo direction) so time keeps its
            // precision however long they run.
            s.elapsed -= 2.0f * s.duration;
            // Keeps the loop index in step with the wrapped time: with duration 1, elapsed 2.1
            // becomes 0.1 and loop 2 becomes 0, so Seek sees no change of loop. A plain tween
            // works its loop out afresh each time.
            s.loopIndex -= s.isTimeline ? 2 : 0;
        }
    }
}

void TweenManager::Kill(TweenHandle handle, bool complete) {
    Pass pass(*this);
    if (Find(handle))
        KillSlot(handle.m_Index, complete);
}

void TweenManager::KillByTag(TweenTag tag, bool complete) {
    // Zero means untagged and would match every tween without a tag.
    if (tag == 0)
        return;
    Pass pass(*this);
    const std::size_t count = m_Slots.size();
    for (std::uint32_t i = 0; i < count; ++i)
        if (m_Slots[i].state == SlotState::Live && m_Slots[i].tag == tag)
            KillSlot(i, complete);
}

// Releases without completing, so no end value is written and no completion callback runs.
void TweenManager::KillTarget(const Object* target) {
    if (!target)
        return;
    Pass pass(*this);
    for (std::uint32_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i].state == SlotState::Live && m_Slots[i].target == target)
            Release(i);
}

void TweenManager::Clear() {
    Pass pass(*this);
    for (std::uint32_t i = 0; i < m_Slots.size(); ++i)
        Release(i);
}

TweenManager::Slot* TweenManager::EditableTimeline(TweenHandle timeline) {
    Slot* t = Find(timeline);
    if (!t || !t->isTimeline)
        return nullptr;
    // The first Seek sets the loop index, so a timeline still waiting out its delay takes
    // additions.
    if (t->loopIndex >= 0) {
        Log::Warning("Timeline: cannot add to a timeline that has started playing");
        return nullptr;
    }
    return t;
}

void TweenManager::TimelineAdd(TweenHandle timeline, Placement where, float at, TweenHandle tween,
                               TweenCallback callback) {
    Slot* t = EditableTimeline(timeline);
    if (!t)
        return;
    Item item;
    // Appending 1 second places it at 0; joining 2 seconds also starts at 0 and lengthens the
    // timeline to 2, so the next append starts at 2.
    item.at = where == Placement::Append ? t->duration
              : where == Placement::Join ? t->lastStart
                                         : NonNegative(at);
    float end = item.at;
    if (callback) {
        item.callback = std::move(callback);
    } else {
        Slot* c = Find(tween);
        if (!c || c->isTimeline || c->owner != NO_OWNER) {
            Log::Warning("Timeline: only a live tween that no timeline owns can be added");
            return;
        }
        if (c->loops < 0) {
            Log::Warning("Timeline: a tween with endless loops plays its loop once in a timeline");
            c->loops = 1;
        }
        // From here on Update passes the tween by and the timeline alone advances it.
        c->owner = timeline.m_Index;
        item.child = tween.m_Index;
        item.childGeneration = tween.m_Generation;
        end += c->delay + c->duration * static_cast<float>(LoopCount(*c));
        // Callbacks leave this alone, so a Join after one still lines up with the last tween
        // added.
        t->lastStart = item.at;
    }
    t->duration = std::max(t->duration, end);
    // Entries stay sorted by time, and those at equal times keep the order they were added in,
    // which decides which one wins on a shared value.
    auto later = std::upper_bound(t->items.begin(), t->items.end(), item.at,
                                  [](float time, const Item& i) { return time < i.at; });
    t->items.insert(later, std::move(item));
}

// Adds no entry: the longer duration alone pushes the next append back, or leaves a pause at the
// end of the loop.
void TweenManager::TimelineInterval(TweenHandle timeline, float seconds) {
    if (Slot* t = EditableTimeline(timeline))
        t->duration += NonNegative(seconds);
}

} // namespace engine
