// Writes what a player did in a window as a script: every raw input event (touches, the back
// key, finger resets), every focus change and every frame's length, each at the frame whose
// start it reached the game, so that a headless run of the script replays the session. A
// frame's lines reach the file before the frame runs, so a crash keeps everything up to it.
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
    // Ends the recording with a line for the last frame that ran, so that the recording says
    // how long the session was.
    void Stop(engine::InputSystem& input);

    // The frame that the events arriving from now on belong to.
    void BeginFrame(int64_t frame) { m_Frame = frame; }
    // The focus changes queued from `from` on: the window's and the script's. The ones before
    // it were queued by the game's own stand-ins (an interstitial taking the focus), which do
    // the same in the replay.
    void Focus(const std::vector<bool>& queued, size_t from);
    // The length World::Tick receives for the current frame, which is about to run: the
    // frame's lines are written out.
    void FrameTime(double seconds);
    // Frames that ran while recording.
    int64_t framesRecorded() const { return m_FramesRun; }
    bool good() const { return m_Out.good(); }
    // The command line that replays the recording headless; `frames` only when the session
    // has ended.
    std::string ReplayCommand(const std::string& path, uint64_t seed, const std::string& settings,
                              bool frames) const;

private:
    void Input(const engine::RawInput& event);
    void Write(const nlohmann::json& line);

    std::ofstream m_Out;
    std::string m_Lines; // the current frame's, until it runs
    engine::Vec2 m_Screen;
    int64_t m_Frame = 0;
    int64_t m_FramesRun = 0;
    int64_t m_LastWritten = -1; // the frame of the last line written
};

} // namespace Orvo::app
