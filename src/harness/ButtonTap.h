// A touch on a UI button as a person gives it: a finger goes down on the centre of the button
// and lifts in the next frame, and whatever covers the button takes the touch. Scripts' taps
// and the bot's presses go through it, so that a recording holds them as touches.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace engine {
class World;
class InputSystem;
} // namespace engine

namespace Orvo::app {

class ButtonTap {
public:
    ButtonTap(engine::InputSystem& input, int finger) : m_Input(input), m_Finger(finger) {}

    // Where on the screen the active button named `name` is (pixels, origin bottom left);
    // none when there is no such button or it is off the screen, with `why` set.
    static std::optional<engine::Vec2> Find(engine::World& world, const std::string& name,
                                            std::string& why);
    // Lifts the finger put down in the last frame; called at the start of every frame.
    void BeforeFrame();
    // Puts the finger down on `point` (lifting it first if it is down).
    void Press(engine::Vec2 point);
    // The finger is down, to be lifted before the next frame.
    bool down() const { return m_Down; }

private:
    engine::InputSystem& m_Input;
    int m_Finger;
    bool m_Down = false;
    engine::Vec2 m_Point;
};

} // namespace Orvo::app
