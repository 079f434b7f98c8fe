/*
 * Plays scripted button and stick input through SDL's own event path instead of writing to
 * InputSystem directly. Connect opens the SdlGamepads reader once, attaches a virtual joystick and
 * narrows the reader to that one device. SetButton and SetLeftStick only change the joystick's
 * state; the change reaches InputSystem at the next Pump, which has SDL turn state into events and
 * hands them to the reader. Without a connected joystick the setters do nothing.
 */
#include "platform/backend/sdl/SdlVirtualGamepad.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/input/InputSystem.h"

namespace engine {
namespace {

// The virtual joystick has as many buttons as SDL's controller enum, so the value returned here
// also serves as the joystick's button index.
SDL_GameControllerButton SdlButton(PadButton button) {
    switch (button) {
    case PadButton::A:
        return SDL_CONTROLLER_BUTTON_A;
    case PadButton::B:
        return SDL_CONTROLLER_BUTTON_B;
    case PadButton::Start:
        return SDL_CONTROLLER_BUTTON_START;
    case PadButton::LeftShoulder:
        return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    case PadButton::RightShoulder:
        return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
    case PadButton::DpadUp:
        return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case PadButton::DpadDown:
        return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case PadButton::DpadLeft:
        return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case PadButton::DpadRight:
        return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    // Reached only by a value outside the cases above.
    return SDL_CONTROLLER_BUTTON_A;
}

// Clamping comes first because a float beyond the Sint16 range has no defined conversion. The
// scale is the same both ways: 1 gives 32767, -1 gives -32767, and 0.5 gives 16383 as the fraction
// is cut.
Sint16 AxisRaw(float v) {
    return static_cast<Sint16>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
}

} // namespace

// Takes things down in the reverse order of Connect: the joystick is closed and detached while the
// reader still exists.
SdlVirtualGamepad::~SdlVirtualGamepad() {
    Disconnect();
    m_Gamepads.reset();
}

// Connecting again while connected succeeds at once and ignores the new name. On failure `error`
// says which step failed, and m_Joystick stays null, so a later call can try again.
bool SdlVirtualGamepad::Connect(const std::string& name, std::string& error) {
    if (m_Joystick)
        return true;
    if (!m_Gamepads) {
        // A headless run keeps its own handling of SIGINT and SIGTERM.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Hints go before Open, as SDL reads them when its subsystems start. This one turns off
        // SDL's HIDAPI joystick drivers.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        m_Gamepads = std::make_unique<SdlGamepads>();
        if (!m_Gamepads->Open()) {
            m_Gamepads.reset();
            error = std::string("no game controller support (") + SDL_GetError() + ")";
            return false;
        }
    }
    SDL_VirtualJoystickDesc desc;
    // Zeroed so that the fields not set below, callbacks included, count as absent.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        error = std::string("cannot attach a virtual joystick (") + SDL_GetError() + ")";
        return false;
    }
    m_Joystick = SDL_JoystickOpen(index);
    if (!m_Joystick) {
        error = std::string("cannot open the virtual joystick (") + SDL_GetError() + ")";
        // The device is already attached at this point, so it is taken off again rather than left
        // without an owner.
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    // A device index can shift as devices come and go; the instance id stays with this joystick,
    // so it is what the filter and Disconnect use.
    m_InstanceId = SDL_JoystickInstanceID(m_Joystick);
    m_Gamepads->AcceptOnly(m_InstanceId);
    return true;
}

void SdlVirtualGamepad::Disconnect() {
    if (!m_Joystick)
        return;
    SDL_JoystickClose(m_Joystick);
    m_Joystick = nullptr;
    // Detaching needs the current device index, which is looked up by instance id. The loop stops
    // there, since a detach changes the indexes it walks over.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickIsVirtual(i) && SDL_JoystickGetDeviceInstanceID(i) == m_InstanceId) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
}

void SdlVirtualGamepad::SetButton(PadButton button, bool down) {
    if (m_Joystick)
        SDL_JoystickSetVirtualButton(m_Joystick, SdlButton(button), down ? 1 : 0);
}

void SdlVirtualGamepad::SetLeftStick(float x, float y) {
    if (!m_Joystick)
        return;
    SDL_JoystickSetVirtualAxis(m_Joystick, SDL_CONTROLLER_AXIS_LEFTX, AxisRaw(x));
    // SDL's vertical axis grows downwards, so y is negated: y = 1, stick up, is sent as -32767.
    SDL_JoystickSetVirtualAxis(m_Joystick, SDL_CONTROLLER_AXIS_LEFTY, AxisRaw(-y));
}

void SdlVirtualGamepad::Pump(InputSystem& input, double now) {
    if (!m_Gamepads)
        return;
    // Turns the joystick's changed state into queued events; without it the loop below would not
    // see the latest input.
    SDL_PumpEvents();
    // Only the controllers' events: a headless run has no window whose events to read.
    std::array<SDL_Event, 32> events;
    // Reads in batches of 32 until one comes back short: 40 events take two rounds, 32 and 8. An
    // error returns -1, which handles nothing and also ends the loop.
    for (;;) {
        const int n = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT,
                                     SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
        for (int i = 0; i < n; ++i)
            m_Gamepads->Handle(events[static_cast<size_t>(i)], input, now);
        if (n < static_cast<int>(events.size()))
            break;
    }
    m_Gamepads->Update(input, now);
}

} // namespace engine
