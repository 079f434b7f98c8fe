/*
 * Maps keys and gamepad buttons to actions, and all three to and from the text used for them. The
 * mappings are switches and the names are constant tables searched from the front, so nothing here
 * changes at run time. KeyRepeats builds on ActionOfKey, so a change to a key's action can also
 * change whether it repeats.
 */
#include "platform/input/InputActions.h"

#include <array>
#include <utility>

namespace engine {
namespace {

// One entry for each Key. The size is written out: a new key needs it raised, and a size larger
// than the list would add entries with an empty name and the first key's value.
constexpr std::array<std::pair<Key, std::string_view>, 17> KEY_NAMES{{
    {Key::Up, "up"},
    {Key::Down, "down"},
    {Key::Left, "left"},
    {Key::Right, "right"},
    {Key::W, "w"},
    {Key::A, "a"},
    {Key::S, "s"},
    {Key::D, "d"},
    {Key::Tab, "tab"},
    {Key::ShiftTab, "shift+tab"},
    {Key::Enter, "enter"},
    {Key::Space, "space"},
    {Key::Escape, "escape"},
    {Key::Digit1, "1"},
    {Key::Digit2, "2"},
    {Key::Digit3, "3"},
    {Key::P, "p"},
}};

// Kept apart from the key names because some texts are in both: "a" and "up" each name a key and a
// pad button.
constexpr std::array<std::pair<PadButton, std::string_view>, 9> PAD_NAMES{{
    {PadButton::A, "a"},
    {PadButton::B, "b"},
    {PadButton::Start, "start"},
    {PadButton::LeftShoulder, "lb"},
    {PadButton::RightShoulder, "rb"},
    {PadButton::DpadUp, "up"},
    {PadButton::DpadDown, "down"},
    {PadButton::DpadLeft, "left"},
    {PadButton::DpadRight, "right"},
}};

// Indexed by the value of InputAction, so the order must match the enum: Submit is value 6 and
// finds "submit". Inserting an action in the enum means inserting its name at the same place.
constexpr std::array<std::string_view, 11> ACTION_NAMES{"up",    "down",     "left",   "right",
                                                        "next",  "previous", "submit", "slot1",
                                                        "slot2", "slot3",    "pause"};

} // namespace

std::optional<InputAction> ActionOfKey(Key key) {
    switch (key) {
    case Key::Up:
    case Key::W:
        return InputAction::Up;
    case Key::Down:
    case Key::S:
        return InputAction::Down;
    case Key::Left:
    case Key::A:
        return InputAction::Left;
    case Key::Right:
    case Key::D:
        return InputAction::Right;
    case Key::Tab:
        return InputAction::Next;
    case Key::ShiftTab:
        return InputAction::Previous;
    case Key::Enter:
    case Key::Space:
        return InputAction::Submit;
    case Key::Digit1:
        return InputAction::Slot1;
    case Key::Digit2:
        return InputAction::Slot2;
    case Key::Digit3:
        return InputAction::Slot3;
    case Key::P:
        return InputAction::Pause;
    // Listed without an action rather than left to a default, so a compiler that checks switches
    // over enums can point out a new key that has no case.
    case Key::Escape:
        break;
    }
    return std::nullopt;
}

std::optional<InputAction> ActionOfPad(PadButton button) {
    switch (button) {
    case PadButton::A:
        return InputAction::Submit;
    case PadButton::Start:
        return InputAction::Pause;
    case PadButton::LeftShoulder:
        return InputAction::Previous;
    case PadButton::RightShoulder:
        return InputAction::Next;
    case PadButton::DpadUp:
        return InputAction::Up;
    case PadButton::DpadDown:
        return InputAction::Down;
    case PadButton::DpadLeft:
        return InputAction::Left;
    case PadButton::DpadRight:
        return InputAction::Right;
    case PadButton::B:
        break;
    }
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    for (const auto& [k, name] : KEY_NAMES)
        if (k == key)
            return name;
    return "?";
}

// The match is exact, including case. Since "back" is only accepted here, reading it and writing
// it again with KeyName gives "escape".
std::optional<Key> KeyNamed(std::string_view name) {
    // "back" is the back key's older name in scripts and recordings.
    if (name == "back")
        return Key::Escape;
    for (const auto& [k, n] : KEY_NAMES)
        if (n == name)
            return k;
    return std::nullopt;
}

std::string_view PadButtonName(PadButton button) {
    for (const auto& [b, name] : PAD_NAMES)
        if (b == button)
            return name;
    return "?";
}

std::optional<PadButton> PadButtonNamed(std::string_view name) {
    for (const auto& [b, n] : PAD_NAMES)
        if (n == name)
            return b;
    return std::nullopt;
}

std::string_view ActionName(InputAction action) {
    const auto i = static_cast<size_t>(action);
    // The cast to an unsigned type makes a negative value huge, so this one comparison covers both
    // ends of the table.
    return i < ACTION_NAMES.size() ? ACTION_NAMES[i] : "?";
}

bool KeyRepeats(Key key) {
    const std::optional<InputAction> action = ActionOfKey(key);
    // Tested by action, not by key, so WASD follow the arrows. Submit, the slots and Pause are
    // left out, so holding Enter does not press again and again; Escape has no action and gives
    // false.
    return action && (*action == InputAction::Up || *action == InputAction::Down ||
                      *action == InputAction::Left || *action == InputAction::Right ||
                      *action == InputAction::Next || *action == InputAction::Previous);
}

} // namespace engine
