/*
 * Collects raw input between frames and turns it into one consistent picture per frame. The
 * Finger, Key and Pad calls tell the listener at once and then queue; OnFrameStart ages the
 * touches of the last frame, applies the queued events through Apply, works out the movement, and
 * publishes the back key and the actions. A touch shows at most one of going down and ending in a
 * frame, so events that come too fast wait in the queue. What the getters return therefore changes
 * only in OnFrameStart.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace engine {
namespace {

InputSystem* g_Current = nullptr;

bool IsFinished(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

} // namespace

// Systems form a chain from newest to oldest. The old current one is saved before the body
// replaces it; the destructor uses that link to restore it.
InputSystem::InputSystem() : m_Previous(g_Current) {
    g_Current = this;
}

InputSystem::~InputSystem() {
    if (g_Current == this) {
        g_Current = m_Previous;
        return;
    }
    // Destroyed out of order: unlink it so no system falls back to it.
    for (InputSystem* s = g_Current; s; s = s->m_Previous)
        if (s->m_Previous == this) {
            s->m_Previous = m_Previous;
            break;
        }
}

InputSystem* InputSystem::Current() {
    return g_Current;
}

void InputSystem::FingerDown(int fingerId, Vec2 pixel) {
    // The listener hears each event before it is queued, so it also gets moves that Push folds
    // together and events that are later dropped.
    Tell({RawInput::Kind::Down, fingerId, pixel});
    Push(EventType::Down, fingerId, pixel);
}
void InputSystem::FingerMove(int fingerId, Vec2 pixel) {
    Tell({RawInput::Kind::Move, fingerId, pixel});
    Push(EventType::Move, fingerId, pixel);
}
void InputSystem::FingerUp(int fingerId, Vec2 pixel) {
    Tell({RawInput::Kind::Up, fingerId, pixel});
    Push(EventType::Up, fingerId, pixel);
}
void InputSystem::FingerCancel(int fingerId) {
    Tell({RawInput::Kind::Cancel, fingerId, {}});
    Push(EventType::Cancel, fingerId, {});
}
void InputSystem::BackKeyReleased() {
    Tell({RawInput::Kind::Back, 0, {}});
    // A flag, not a count: several releases before the next frame are seen as one.
    m_BackKeyPending = true;
}

void InputSystem::KeyPressed(engine::Key key) {
    // Escape is reported to the listener as Back, not as Key, and never enters the action queue.
    if (key == engine::Key::Escape) {
        BackKeyReleased();
        return;
    }
    RawInput event;
    event.kind = RawInput::Kind::Key;
    event.key = key;
    Tell(event);
    if (const std::optional<InputAction> action = ActionOfKey(key))
        PushAction(*action);
}

void InputSystem::PadPressed(PadButton button) {
    if (button == PadButton::B) {
        BackKeyReleased();
        return;
    }
    RawInput event;
    event.kind = RawInput::Kind::Pad;
    event.pad = button;
    Tell(event);
    if (const std::optional<InputAction> action = ActionOfPad(button))
        PushAction(*action);
}

void InputSystem::PadConnected(int padId, const std::string& name) {
    // An id that connects again replaces its old entry and moves to the end of the list, so no id
    // is listed twice.
    std::erase_if(m_Pads, [padId](const Pad& pad) { return pad.id == padId; });
    RawInput event;
    event.kind = RawInput::Kind::PadIn;
    event.name = name;
    Tell(event);
    m_Pads.push_back({padId, name});
}

void InputSystem::PadDisconnected(int padId) {
    // An id that is not listed is ignored, and the listener hears nothing of it.
    if (std::erase_if(m_Pads, [padId](const Pad& pad) { return pad.id == padId; }) == 0)
        return;
    RawInput event;
    event.kind = RawInput::Kind::PadOut;
    Tell(event);
}

std::vector<std::string> InputSystem::padNames() const {
    std::vector<std::string> names;
    for (const Pad& pad : m_Pads)
        names.push_back(pad.name);
    return names;
}

void InputSystem::PushAction(InputAction action) {
    // A key held down for a long time without frames (a stalled loop) repeats into a full
    // queue: its latest presses are the ones that can wait.
    if (m_PendingActionCount == MAX_PENDING_ACTIONS)
        return;
    m_PendingActions[static_cast<size_t>(m_PendingActionCount++)] = action;
}

InputAction InputSystem::GetAction(int index) const {
    if (index < 0 || index >= m_FrameActionCount) {
        Log::Error("Input.GetAction: index out of range");
        return InputAction::Submit;
    }
    return m_FrameActions[static_cast<size_t>(index)];
}

void InputSystem::Tell(const RawInput& event) {
    if (m_Listener)
        m_Listener(event);
}

// Drops the queued touch events and actions, and marks the fingers to be cancelled at the next
// frame start; until then the current frame's touches stay as they are. A back key already waiting
// is kept.
void InputSystem::Reset() {
    Tell({RawInput::Kind::Reset, 0, {}});
    m_EventCount = 0;
    m_PendingActionCount = 0;
    m_ResetPending = true;
}

void InputSystem::Push(EventType type, int fingerId, Vec2 pixel) {
    // Motion is only ever needed at its latest point: fold it into a move still queued.
    if (type == EventType::Move) {
        for (int i = m_EventCount - 1; i >= 0; --i) {
            Event& e = m_Events[static_cast<size_t>(i)];
            if (e.fingerId != fingerId)
                continue;
            if (e.type == EventType::Move) {
                e.position = pixel;
                return;
            }
            // Only the finger's newest queued event may be folded into. With Move, Up queued, a
            // further move must come after the Up, so it is added as a new event.
            break;
        }
    }
    if (m_EventCount == MAX_EVENTS) {
        // Losing one event could leave a finger down for ever; cancel them all instead.
        Log::Warning("Input: event queue full, cancelling every touch");
        // The event being pushed is lost too, along with the whole queue.
        Reset();
        return;
    }
    m_Events[static_cast<size_t>(m_EventCount++)] = Event{type, fingerId, pixel};
}

InputSystem::Finger* InputSystem::FindFinger(int fingerId) {
    for (int i = 0; i < m_FingerCount; ++i)
        if (m_Fingers[static_cast<size_t>(i)].touch.fingerId == fingerId)
            return &m_Fingers[static_cast<size_t>(i)];
    return nullptr;
}

// Applies one event to its finger and returns true when it is used up or ignored, false when it
// must wait for the next frame. A quick tap shows why: Down and Up arriving together give Began in
// the first frame and Ended in the second, so the game sees both.
bool InputSystem::Apply(const Event& event) {
    Finger* f = FindFinger(event.fingerId);
    // Once one event of a finger waits, its later ones must wait as well, or they would overtake
    // it.
    if (f && f->deferred)
        return false;
    switch (event.type) {
    case EventType::Down:
        if (!f) {
            if (m_FingerCount == MAX_TOUCHES) {
                Log::Warning("Input: too many fingers, one is ignored");
                // The ignored finger gets no entry, so its later moves and its release find none
                // and are used up without effect.
                return true;
            }
            Finger& added = m_Fingers[static_cast<size_t>(m_FingerCount++)];
            added = Finger{Touch{event.fingerId, event.position, {}, TouchPhase::Began},
                           event.position, false};
            return true;
        }
        // The finger ended in this same frame. Its new press waits until the next frame start has
        // removed the old touch, then begins as a new one.
        if (IsFinished(f->touch.phase)) {
            f->deferred = true;
            return false;
        }
        // A second down without an up: the finger is still down, now here.
        f->touch.position = event.position;
        return true;
    case EventType::Move:
        if (f && !IsFinished(f->touch.phase))
            f->touch.position = event.position;
        return true;
    case EventType::Up:
    case EventType::Cancel:
        if (!f || IsFinished(f->touch.phase))
            return true;
        // Began must last a whole frame, so the release waits for the next one, where the phase is
        // no longer Began.
        if (f->touch.phase == TouchPhase::Began) {
            f->deferred = true;
            return false;
        }
        if (event.type == EventType::Up) {
            f->touch.phase = TouchPhase::Ended;
            f->touch.position = event.position;
        } else {
            f->touch.phase = TouchPhase::Canceled;
        }
        return true;
    }
    return true;
}

void InputSystem::OnFrameStart() {
    int kept = 0;
    for (int i = 0; i < m_FingerCount; ++i) {
        Finger f = m_Fingers[static_cast<size_t>(i)];
        // A finished touch has been visible for its one frame and is dropped here; the others are
        // moved up to close the gap.
        if (IsFinished(f.touch.phase))
            continue;
        // After a reset every remaining finger shows Canceled for this frame. A Down queued for it
        // since then is put off by Apply until the frame after.
        f.touch.phase = m_ResetPending ? TouchPhase::Canceled : TouchPhase::Stationary;
        f.touch.deltaPosition = {};
        // The start point for this frame's movement, so it must be taken before any event is
        // applied.
        f.lastFramePosition = f.touch.position;
        f.deferred = false;
        m_Fingers[static_cast<size_t>(kept++)] = f;
    }
    m_FingerCount = kept;
    m_ResetPending = false;

    // Events that cannot happen this frame stay queued, in order, for the next one.
    kept = 0;
    for (int i = 0; i < m_EventCount; ++i) {
        const Event e = m_Events[static_cast<size_t>(i)];
        // Writing into the array being read is sound because kept never passes i.
        if (!Apply(e))
            m_Events[static_cast<size_t>(kept++)] = e;
    }
    m_EventCount = kept;

    for (int i = 0; i < m_FingerCount; ++i) {
        Touch& t = m_Fingers[static_cast<size_t>(i)].touch;
        // Done after all events, so several in one frame count as one movement. From (10, 10) to
        // (14, 10) gives a delta of (4, 0) and Moved; an Ended touch gets its last delta but keeps
        // its phase. Began and Canceled touches keep a zero delta.
        if (t.phase == TouchPhase::Stationary || t.phase == TouchPhase::Ended) {
            t.deltaPosition = t.position - m_Fingers[static_cast<size_t>(i)].lastFramePosition;
            if (t.phase == TouchPhase::Stationary && !(t.deltaPosition == Vec2{}))
                t.phase = TouchPhase::Moved;
        }
    }
    // True for this frame only, unless the key is released again before the next.
    m_BackKeyUp = m_BackKeyPending;
    m_BackKeyPending = false;

    // The first presses are this frame's; the others move up and wait.
    m_FrameActionCount = std::min(m_PendingActionCount, MAX_FRAME_ACTIONS);
    for (int i = 0; i < m_FrameActionCount; ++i)
        m_FrameActions[static_cast<size_t>(i)] = m_PendingActions[static_cast<size_t>(i)];
    for (int i = m_FrameActionCount; i < m_PendingActionCount; ++i)
        m_PendingActions[static_cast<size_t>(i - m_FrameActionCount)] =
            m_PendingActions[static_cast<size_t>(i)];
    m_PendingActionCount -= m_FrameActionCount;
}

bool InputSystem::NeedsFrame() const {
    // What this frame published counts too: the back key and the actions are cleared only by
    // another OnFrameStart.
    if (m_EventCount > 0 || m_ResetPending || m_BackKeyPending || m_BackKeyUp ||
        m_PendingActionCount > 0 || m_FrameActionCount > 0)
        return true;
    for (int i = 0; i < m_FingerCount; ++i)
        if (m_Fingers[static_cast<size_t>(i)].touch.phase != TouchPhase::Stationary)
            return true;
    return false;
}

const Touch& InputSystem::GetTouch(int index) const {
    static const Touch NONE{};
    if (index < 0 || index >= m_FingerCount) {
        Log::Error("Input.GetTouch: index out of range");
        return NONE;
    }
    return m_Fingers[static_cast<size_t>(index)].touch;
}

} // namespace engine
