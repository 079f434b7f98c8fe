// Turns raw finger and key events from a backend (or a test script) into the per-frame
// touch list. Events are queued as they arrive and applied at the start of the next frame,
// so every behaviour of a frame sees the same touches. Main thread only.
//
// Each finger makes at most one phase change per frame: one that goes down and up within a
// frame is Began in that frame and Ended in the next, never lost. Fingers are listed in the
// order they went down; an ended or cancelled finger stays listed for exactly one frame.
// The mouse is finger 0; real touches carry their own ids.
//
// Keys and gamepad buttons arrive as presses and reach the game as named actions
// (InputActions.h), in the order they were pressed, at most MAX_FRAME_ACTIONS in a frame (the
// rest wait for the next one). Escape and the pad's B are the back key.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputActions.h"
#include "platform/input/Touch.h"

namespace engine {

// One raw event as a backend or a script handed it to the input system.
struct RawInput {
    enum class Kind { Down, Move, Up, Cancel, Back, Reset, Key, Pad, PadIn, PadOut };
    Kind kind = Kind::Down;
    int fingerId = 0;
    Vec2 pixel;
    engine::Key key = engine::Key::Enter; // of a Key
    PadButton pad = PadButton::A;         // of a Pad
    std::string name = {};                // of a PadIn: the pad's name
};

class InputSystem : public FrameSystem {
public:
    static constexpr int MAX_TOUCHES = 10;
    static constexpr int MAX_EVENTS = 64;
    static constexpr int MAX_FRAME_ACTIONS = 8;
    static constexpr int MAX_PENDING_ACTIONS = 64;

    // The newest live system becomes current; the previous one is current again when it goes.
    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    static InputSystem* Current();

    // Raw events, positions in screen pixels with the origin at the bottom left.
    void FingerDown(int fingerId, Vec2 pixel);
    void FingerMove(int fingerId, Vec2 pixel);
    void FingerUp(int fingerId, Vec2 pixel);
    void FingerCancel(int fingerId);
    void BackKeyReleased();
    // A key pressed (or repeated while held); Escape is the back key.
    void KeyPressed(engine::Key key);
    // A gamepad button pressed (or a held direction repeating); B is the back key.
    void PadPressed(PadButton button);
    // Every finger is gone (focus loss): the ones down are reported Canceled next frame and
    // events queued before the call are dropped.
    void Reset();
    // Gamepads plugged in and out: their names, in the order they came, for the state.
    void PadConnected(int padId, const std::string& name);
    void PadDisconnected(int padId);
    std::vector<std::string> padNames() const;

    // Sees every raw event as it arrives, before it is queued (a recording of the session).
    void SetListener(std::function<void(const RawInput&)> listener) {
        m_Listener = std::move(listener);
    }

    void OnFrameStart() override;
    // Events wait, or a touch began, moved or ended in the last frame.
    bool NeedsFrame() const override;

    int touchCount() const { return m_FingerCount; }
    // The touch at `index` in [0, touchCount()); an out-of-range index logs an error and
    // yields a cancelled touch with id -1.
    const Touch& GetTouch(int index) const;
    bool backKeyUp() const { return m_BackKeyUp; }
    // Takes this frame's back key for one use, so that the behaviours that read it later in
    // the frame do not see it (a held block put back by Escape opens no popup).
    void ConsumeBackKey() { m_BackKeyUp = false; }
    // The actions of this frame, in the order they were given.
    int actionCount() const { return m_FrameActionCount; }
    // The action at `index` in [0, actionCount()); an out-of-range index logs an error and
    // yields Submit.
    InputAction GetAction(int index) const;
    // Kept for the game to set and read; a second finger is reported either way, and the
    // game's own rules decide what it does with one.
    bool multiTouchEnabled() const { return m_MultiTouch; }
    void SetMultiTouchEnabled(bool enabled) { m_MultiTouch = enabled; }

private:
    enum class EventType { Down, Move, Up, Cancel };
    struct Event {
        EventType type;
        int fingerId;
        Vec2 position;
    };
    struct Finger {
        Touch touch;
        Vec2 lastFramePosition;
        // An event had to wait for the next frame; later ones for this finger wait too.
        bool deferred = false;
    };

    void Push(EventType type, int fingerId, Vec2 pixel);
    // False when the event must wait for the next frame.
    bool Apply(const Event& event);
    Finger* FindFinger(int fingerId);
    void Tell(const RawInput& event);
    void PushAction(InputAction action);

    std::array<Event, MAX_EVENTS> m_Events{};
    int m_EventCount = 0;
    std::array<Finger, MAX_TOUCHES> m_Fingers{};
    int m_FingerCount = 0;
    std::array<InputAction, MAX_PENDING_ACTIONS> m_PendingActions{};
    int m_PendingActionCount = 0;
    std::array<InputAction, MAX_FRAME_ACTIONS> m_FrameActions{};
    int m_FrameActionCount = 0;
    bool m_ResetPending = false;
    bool m_BackKeyPending = false;
    bool m_BackKeyUp = false;
    bool m_MultiTouch = true;
    struct Pad {
        int id;
        std::string name;
    };
    std::vector<Pad> m_Pads;
    InputSystem* m_Previous = nullptr;
    std::function<void(const RawInput&)> m_Listener;
};

} // namespace engine
