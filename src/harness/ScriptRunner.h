// Plays a parsed script into the running game: touches and keys go to the input system as if
// a person made them, pad lines press the run's virtual gamepad, focus changes go to the
// world, clicks to the event system, and dumps print the state document after their frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/ButtonTap.h"
#include "harness/Script.h"
#include "platform/core/Math.h"

namespace engine {
class World;
class InputSystem;
class VirtualGamepad;
} // namespace engine

namespace Orvo::app {

class DragDriver;

class ScriptRunner {
public:
    // `pad` is the run's virtual gamepad; none where there is none (a window), and a script
    // with pad lines is then refused at its first one.
    ScriptRunner(Script script, engine::Vec2 scriptScreen, engine::World& world,
                 engine::InputSystem& input, engine::VirtualGamepad* pad = nullptr);
    ~ScriptRunner();

    // Input for frame `frame`, applied before the frame runs. False with `error` set when the
    // script breaks its rules while running (a touch inside a drag).
    [[nodiscard]] bool BeforeFrame(int64_t frame, std::string& error);
    // Dumps asked for at `frame`, after it ran.
    void AfterFrame(int64_t frame, const std::function<void()>& dump);
    // Whether any action is still to come after `frame`.
    bool HasActionsAfter(int64_t frame) const { return m_Script.lastFrame > frame; }
    // Frames from `frame` to the next action after it; none when the script has given all.
    std::optional<int64_t> FramesToNextAction(int64_t frame) const;
    bool dragActive() const;
    // The length the script gives the frame that BeforeFrame prepared, if it gives one.
    std::optional<double> frameTime() const { return m_FrameTime; }

private:
    engine::Vec2 ToScreen(float x, float y) const;
    void Click(const std::string& name);
    void Tap(const std::string& name);
    void PlantPreview();
    [[nodiscard]] bool Pad(const ScriptAction& a, std::string& error);

    // The finger of taps, apart from the ones scripts touch with.
    static constexpr int TAP_FINGER = 9;

    Script m_Script;
    size_t m_Next = 0;
    engine::Vec2 m_ScriptScreen;
    engine::World& m_World;
    engine::InputSystem& m_Input;
    std::unique_ptr<DragDriver> m_Drag;
    std::optional<double> m_FrameTime;
    ButtonTap m_Tap;
    engine::VirtualGamepad* m_Pad;
    // The pad's buttons pressed in the last frame: they let go at the start of this one.
    std::vector<engine::PadButton> m_PadDown;
    bool m_PadUsed = false;
};

} // namespace Orvo::app
