/*
 * Turns SDL controller events into button presses for the input system. Handle finds the pad by
 * instance id and routes the event: device events open or close pads, mapped buttons become
 * presses at once, and D-pad and stick changes go through SetHeld, which presses a direction when
 * its hold begins. Update then repeats whatever the pads' held flags say, so it has to be called
 * regularly and on the same clock in seconds as Handle. PadPressed carries no pad id, so presses
 * from several pads merge.
 */
#include "platform/backend/sdl/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace engine {
namespace {

// Indexed by Direction, so the order has to stay that of the enum: up, down, left, right.
constexpr PadButton DIRECTION_BUTTONS[] = {PadButton::DpadUp, PadButton::DpadDown,
                                           PadButton::DpadLeft, PadButton::DpadRight};

// The buttons the game gives a meaning to; the others are left alone.
bool ButtonOf(Uint8 sdlButton, PadButton& out) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
        out = PadButton::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = PadButton::B;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = PadButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = PadButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        out = PadButton::RightShoulder;
        return true;
    default:
        return false;
    }
}

// The numbers are Direction values, which Handle casts back; -1 means the button is not on the
// D-pad.
int DirectionOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return 0;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return 1;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return 2;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return 3;
    default:
        return -1;
    }
}

// Sint16 reaches one step further down than up: -32768 / 32767 falls just below -1, hence the
// clamp.
float AxisValue(Sint16 raw) {
    return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

} // namespace

SdlGamepads::~SdlGamepads() {
    // Controllers are closed before the subsystem they belong to is shut down.
    for (Pad& pad : m_Pads)
        if (pad.controller)
            SDL_GameControllerClose(pad.controller);
    m_Pads.clear();
    if (m_Open)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::Open() {
    // SDL counts subsystem starts, so a second start would outlive the single quit in the
    // destructor.
    if (m_Open)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Gamepads: not available (") + SDL_GetError() + ")");
        return false;
    }
    m_Open = true;
    return true;
}

// The pointer lasts only until Add or Remove changes m_Pads.
SdlGamepads::Pad* SdlGamepads::Find(int32_t instanceId) {
    for (Pad& pad : m_Pads)
        if (pad.id == instanceId)
            return &pad;
    return nullptr;
}

void SdlGamepads::Add(int deviceIndex, InputSystem& input) {
    const int32_t id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Skips an invalid id, a pad already open, and, once AcceptOnly has set an id, every other
    // device.
    if (id < 0 || Find(id) || (m_AcceptOnly >= 0 && id != m_AcceptOnly))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("Gamepad: cannot open (") + SDL_GetError() + ")");
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    Pad pad;
    pad.controller = controller;
    pad.id = id;
    pad.name = name && *name ? name : "Gamepad";
    Log::Debug("Gamepad connected: " + pad.name);
    // Has to come before the push_back, which moves the name out of pad.
    input.PadConnected(id, pad.name);
    m_Pads.push_back(std::move(pad));
}

void SdlGamepads::Remove(int32_t instanceId, InputSystem& input) {
    for (auto it = m_Pads.begin(); it != m_Pads.end(); ++it) {
        if (it->id != instanceId)
            continue;
        Log::Debug("Gamepad disconnected: " + it->name);
        input.PadDisconnected(instanceId);
        if (it->controller)
            SDL_GameControllerClose(it->controller);
        m_Pads.erase(it);
        // The erase invalidated the iterator, so the loop must not go on.
        return;
    }
}

void SdlGamepads::SetHeld(Pad& pad, Direction d, bool dpad, bool held, InputSystem& input,
                          double now) {
    // D-pad and stick count as one hold: pushing the second while the first is down gives no new
    // press, and letting go of one leaves the repeat timing as it was.
    const bool before = pad.dpad[d] || pad.stick[d];
    (dpad ? pad.dpad : pad.stick)[d] = held;
    const bool after = pad.dpad[d] || pad.stick[d];
    if (after && !before) {
        input.PadPressed(DIRECTION_BUTTONS[d]);
        pad.nextRepeat[d] = now + REPEAT_DELAY;
    }
}

void SdlGamepads::StickMoved(Pad& pad, InputSystem& input, double now) {
    // The stick points one way at a time, along its stronger axis; a direction it points
    // is held until the stick comes back under the release threshold on that axis.
    const float x = pad.stickX;
    const float y = pad.stickY;
    const bool alongX = std::fabs(x) >= std::fabs(y);
    auto held = [](bool was, float along, bool strongest) {
        // Only starting a hold needs the stronger axis. From rest, 0.4 presses nothing, but a
        // direction already held stays held at 0.4 and ends at 0.3. The gap keeps a stick
        // trembling near one threshold from pressing again and again.
        return was ? along > STICK_RELEASE : strongest && along > STICK_PRESS;
    };
    SetHeld(pad, RIGHT, false, held(pad.stick[RIGHT], x, alongX), input, now);
    SetHeld(pad, LEFT, false, held(pad.stick[LEFT], -x, alongX), input, now);
    SetHeld(pad, UP, false, held(pad.stick[UP], y, !alongX), input, now);
    SetHeld(pad, DOWN, false, held(pad.stick[DOWN], -y, !alongX), input, now);
}

bool SdlGamepads::Handle(const SDL_Event& e, InputSystem& input, double now) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device SDL's which is a device index; for a removed one it is the instance
        // id.
        Add(e.cdevice.which, input);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Remove(e.cdevice.which, input);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* pad = Find(e.cbutton.which);
        // A pad that was refused or failed to open may still send events; they are consumed
        // without effect.
        if (!pad)
            return true;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (const int d = DirectionOf(e.cbutton.button); d >= 0) {
            SetHeld(*pad, static_cast<Direction>(d), true, down, input, now);
            return true;
        }
        PadButton button;
        // Releases of these buttons are not passed on.
        if (down && ButtonOf(e.cbutton.button, button))
            input.PadPressed(button);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* pad = Find(e.caxis.which);
        if (!pad)
            return true;
        // An event carries one axis, so both are kept in the pad for StickMoved to compare.
        // Triggers and the right stick change nothing.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            pad->stickX = AxisValue(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pad->stickY = -AxisValue(e.caxis.value); // SDL's y grows downwards
        else
            return true;
        StickMoved(*pad, input, now);
        return true;
    }
    // Still claimed as controller events, though nothing is done with them. SDL also reports a
    // controller's input as raw joystick events, so acting on those would count it twice.
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
    case SDL_JOYBATTERYUPDATED:
        return true;
    default:
        return false;
    }
}

bool SdlGamepads::holding() const {
    for (const Pad& pad : m_Pads)
        for (int d = 0; d < DIRECTIONS; ++d)
            if (pad.dpad[static_cast<size_t>(d)] || pad.stick[static_cast<size_t>(d)])
                return true;
    return false;
}

void SdlGamepads::Update(InputSystem& input, double now) {
    for (Pad& pad : m_Pads)
        for (int d = 0; d < DIRECTIONS; ++d) {
            // A released direction may keep an old nextRepeat; SetHeld sets it afresh at the next
            // press.
            if (!pad.dpad[static_cast<size_t>(d)] && !pad.stick[static_cast<size_t>(d)])
                continue;
            double& next = pad.nextRepeat[static_cast<size_t>(d)];
            // A loop that stalled repeats once, not once for every interval it missed.
            if (now >= next) {
                input.PadPressed(DIRECTION_BUTTONS[d]);
                // Normally the beat is kept: due at 1.0 and seen at 1.02, the next is 1.1, not
                // 1.12. After a stall until 2.0, the next is 2.0 and the missed beats are dropped.
                next = std::max(next + REPEAT_INTERVAL, now);
            }
        }
}

} // namespace engine
