// A headless run's gamepad: SDL's virtual joystick, attached as a game controller, read back
// through SdlGamepads exactly as a window reads a real pad, and accepting no other pad, so
// that a pad plugged into the machine never changes a run.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/backend/sdl/SdlGamepads.h"
#include "platform/input/VirtualGamepad.h"

struct _SDL_Joystick;

namespace engine {

class SdlVirtualGamepad final : public VirtualGamepad {
public:
    SdlVirtualGamepad() = default;
    ~SdlVirtualGamepad() override;

    bool Connect(const std::string& name, std::string& error) override;
    void Disconnect() override;
    bool connected() const override { return m_Joystick != nullptr; }
    void SetButton(PadButton button, bool down) override;
    void SetLeftStick(float x, float y) override;
    void Pump(InputSystem& input, double now) override;

private:
    std::unique_ptr<SdlGamepads> m_Gamepads;
    _SDL_Joystick* m_Joystick = nullptr;
    int32_t m_InstanceId = -1;
};

} // namespace engine
