// Gamepads through SDL's game controller API, plugged in or out at any time: each one is
// opened when it arrives (its name in the log) and closed when it goes. A press of a mapped
// button is handed to the input system; the D-pad and the left stick are four directions that
// repeat while held (after REPEAT_DELAY, every REPEAT_INTERVAL), the stick counting as held
// past STICK_PRESS and let go under STICK_RELEASE. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

class InputSystem;

class SdlGamepads {
public:
    static constexpr double REPEAT_DELAY = 0.35;
    static constexpr double REPEAT_INTERVAL = 0.1;
    static constexpr float STICK_PRESS = 0.5f;
    static constexpr float STICK_RELEASE = 0.3f;

    SdlGamepads() = default;
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's game controller subsystem; false (with one log line) when it cannot, and
    // the game plays on without pads.
    bool Open();
    // Takes only the joystick with this instance id (a headless run's own virtual pad), so
    // that a pad plugged into the machine never reaches a run that must repeat exactly.
    void AcceptOnly(int32_t instanceId) { m_AcceptOnly = instanceId; }
    // Handles a controller's event; false for any other event.
    bool Handle(const SDL_Event& event, InputSystem& input, double now);
    // Repeats the directions held, at `now` seconds.
    void Update(InputSystem& input, double now);
    size_t count() const { return m_Pads.size(); }
    // A direction is held: its repeats need frames, even when the game has nothing to do.
    bool holding() const;

private:
    enum Direction { UP, DOWN, LEFT, RIGHT, DIRECTIONS };
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int32_t id = -1;
        std::string name;
        std::array<bool, DIRECTIONS> dpad{};
        std::array<bool, DIRECTIONS> stick{};
        std::array<double, DIRECTIONS> nextRepeat{};
        float stickX = 0.0f;
        float stickY = 0.0f;
    };

    void Add(int deviceIndex, InputSystem& input);
    void Remove(int32_t instanceId, InputSystem& input);
    Pad* Find(int32_t instanceId);
    // A direction's D-pad or stick state changed: a press when it starts being held.
    void SetHeld(Pad& pad, Direction d, bool dpad, bool held, InputSystem& input, double now);
    void StickMoved(Pad& pad, InputSystem& input, double now);

    std::vector<Pad> m_Pads;
    bool m_Open = false;
    int32_t m_AcceptOnly = -1;
};

} // namespace engine
