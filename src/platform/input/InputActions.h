// The keys and gamepad buttons the engine knows, and the named actions the game sees them as.
// Backends turn their own key codes and controller buttons into Key and PadButton; the game
// reads only InputAction, so it never knows which device gave an input. The names are those
// of scripts and recordings ("enter", "shift+tab", "a", "lb").
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class Key {
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    Tab,
    ShiftTab,
    Enter,
    Space,
    Escape,
    Digit1,
    Digit2,
    Digit3,
    P
};

enum class PadButton {
    A,
    B,
    Start,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
};

enum class InputAction {
    Up,
    Down,
    Left,
    Right,
    // Tab and Shift+Tab, the shoulder buttons: the next or the previous one in turn.
    Next,
    Previous,
    // Enter, Space and A: press what has the focus, or drop what is held.
    Submit,
    // The first, second or third tray slot.
    Slot1,
    Slot2,
    Slot3,
    // P and Start.
    Pause
};

// The back key (Escape, B) is not among the actions: it stays the back key the game has always
// read (Input::backKeyUp), taken when released for a key and when pressed for a pad.
std::optional<InputAction> ActionOfKey(Key key);
std::optional<InputAction> ActionOfPad(PadButton button);

std::string_view KeyName(Key key);
std::optional<Key> KeyNamed(std::string_view name);
std::string_view PadButtonName(PadButton button);
std::optional<PadButton> PadButtonNamed(std::string_view name);
std::string_view ActionName(InputAction action);

// Whether holding the key repeats it (the arrows, WASD and Tab), as a keyboard's repeat does.
bool KeyRepeats(Key key);

} // namespace engine
