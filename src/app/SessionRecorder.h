// Writes what a player did in a window as a script: every raw input event (touches, the back
// key, finger resets), every focus change and every frame's length, each at the frame whose
// start it reached the game, so that a headless run of the script replays the session.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace engine {
class InputSystem;
struct RawInput;
} // namespace engine

namespace Orvo::app {

class SessionRecorder {
public:
    // Opens `path` for writing; false with `error` set when it cannot. `screen` is the size
    // in pixels that the recorded points are given in.
    bool Open(const std::string& path, engine::Vec2 screen, std::string& error);
    // From now on the input system's raw events are written.
    void Listen(engine::InputSystem& input);
    void Stop(engine::InputSystem& input);
    // What was recorded reaches the file.
    void Flush() { m_Out.flush(); }

    // The frame that the events arriving from now on belong to.
    void BeginFrame(int64_t frame) { m_Frame = frame; }
    void Focus(const std::vector<bool>& queued);
    // The length World::Tick receives for the current frame.
    void FrameTime(double seconds);
    int64_t framesRecorded() const { return m_Frame + 1; }
    bool good() const { return m_Out.good(); }
    // The command line that replays the recording headless (the preference file as it was
    // at the start is `prefsCopy`).
    std::string ReplayCommand(const std::string& path, uint64_t seed, const std::string& prefsCopy,
                              const std::string& settings) const;

private:
    void Input(const engine::RawInput& event);
    void Write(nlohmann::json line);

    std::ofstream m_Out;
    engine::Vec2 m_Screen;
    int64_t m_Frame = 0;
};

} // namespace Orvo::app
