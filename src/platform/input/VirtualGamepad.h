// A gamepad that a test plugs in and presses from code, through the same controller path as a
// real one (SDL's virtual joystick headless): a script's "pad" lines press its buttons and tilt
// its left stick. Main thread only.
#pragma once

#include <string>

#include "platform/input/InputActions.h"

namespace engine {

class InputSystem;

class VirtualGamepad {
public:
    virtual ~VirtualGamepad() = default;
    // Plugs the pad in under `name`; false with `error` set when it cannot be made.
    [[nodiscard]] virtual bool Connect(const std::string& name, std::string& error) = 0;
    // Pulls the pad out; nothing when it is not in.
    virtual void Disconnect() = 0;
    virtual bool connected() const = 0;
    virtual void SetButton(PadButton button, bool down) = 0;
    // The left stick, -1 to 1 on each axis, y up.
    virtual void SetLeftStick(float x, float y) = 0;
    // Hands what changed to the input system, as a window's event loop does, at `now`
    // seconds (the clock that paces held directions).
    virtual void Pump(InputSystem& input, double now) = 0;
};

} // namespace engine
