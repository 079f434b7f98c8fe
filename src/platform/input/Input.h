// The game's view of input for the current frame, read from the current InputSystem. With
// no system there are no touches and no keys.
#pragma once

#include "platform/input/InputActions.h"
#include "platform/input/Touch.h"

namespace engine {

class Input {
public:
    static int touchCount();
    static const Touch& GetTouch(int index);
    static bool multiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);
    // The back key (Escape, or Android's back) was released this frame.
    static bool backKeyUp();
    // The named actions of keys and gamepad buttons pressed for this frame, in order.
    static int actionCount();
    static InputAction GetAction(int index);
};

} // namespace engine
