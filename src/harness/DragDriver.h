// The script's "drag" (and the page reader's drop): a finger presses the centre of a tray
// slot's hit area, then moves (at most 0.25 board units a frame) until the chosen element of
// the block (the first unless told) is drawn on the chosen cell, and lifts in the next frame,
// as a quick player does. A flick reaches the goal in one move instead; a rest keeps the
// finger still on its goal for that many frames first.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace engine {
class InputSystem;
}

namespace Orvo::app {

class DragDriver {
public:
    static constexpr float STEP = 0.25f;
    static constexpr float CLOSE_ENOUGH = 0.05f;
    static constexpr int MAX_FRAMES = 60;

    // `who` names the driver in its warning lines.
    explicit DragDriver(engine::InputSystem& input, int finger = 0, const char* who = "script")
        : m_Input(input), m_FingerId(finger), m_Who(who) {}

    void Start(int slot, int cellX, int cellY, int64_t frame, int rest = 0, bool flick = false,
               int element = 0);
    void BeforeFrame(int64_t frame);
    bool active() const { return m_State != State::Idle; }

private:
    enum class State { Idle, Moving, Resting };
    engine::Vec2 ToScreen(engine::Vec3 world) const;
    // The finger point that puts the chosen element, at its lifted size, on the cell;
    // false when the slot or the cell is missing.
    bool Goal(engine::Vec3& goal, bool& onCell) const;
    void Release(const char* warning);

    engine::InputSystem& m_Input;
    int m_FingerId = 0;
    const char* m_Who = "script";
    State m_State = State::Idle;
    int m_Element = 0;
    int m_Slot = 0;
    int m_CellX = 0;
    int m_CellY = 0;
    int64_t m_StartFrame = 0;
    int m_Frames = 0;
    int m_Rest = 0;
    bool m_Flick = false;
    engine::Vec3 m_Finger;
};

} // namespace Orvo::app
