/*
 * Turns live input into a text of JSON objects, one a line, each stamped with the frame last given
 * to BeginFrame, which therefore has to be set before that frame's events arrive. Open readies the
 * stream, Listen then routes raw events into Input, and focus changes and frame lengths join them
 * through the same Write. ReplayCommand draws on the same frame counter and on the screen size
 * kept by Open.
 */
#include "app/SessionRecorder.h"

#include <algorithm>
#include <cmath>

#include "app/Script.h"
#include "platform/input/InputSystem.h"

namespace Orvo::app {

bool SessionRecorder::Open(const std::string& path, engine::Vec2 screen, std::string& error) {
    m_Out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_Out) {
        error = "--record: cannot write " + path;
        return false;
    }
    m_Screen = screen;
    return true;
}

void SessionRecorder::Listen(engine::InputSystem& input) {
    // The callback holds a bare this, so Stop has to run before the recorder is destroyed.
    input.SetListener([this](const engine::RawInput& event) { Input(event); });
}

void SessionRecorder::Stop(engine::InputSystem& input) {
    input.SetListener(nullptr);
    m_Out.flush();
}

void SessionRecorder::Write(nlohmann::json line) {
    m_Out << line.dump() << '\n';
}

void SessionRecorder::Input(const engine::RawInput& event) {
    using Kind = engine::RawInput::Kind;
    nlohmann::json line = {{"frame", m_Frame}};
    switch (event.kind) {
    case Kind::Back:
        line["key"] = "back";
        // Back and reset return here because their lines carry no point and no finger.
        return Write(std::move(line));
    case Kind::Reset:
        line["reset"] = true;
        return Write(std::move(line));
    case Kind::Down:
        line["touch"] = "began";
        break;
    case Kind::Move:
        line["touch"] = "moved";
        break;
    case Kind::Up:
        line["touch"] = "ended";
        break;
    case Kind::Cancel:
        line["touch"] = "canceled";
        break;
    }
    if (event.kind != Kind::Cancel) {
        line["x"] = event.pixel.x;
        line["y"] = event.pixel.y;
    }
    // A line without a finger entry stands for finger 0.
    if (event.fingerId != 0)
        line["finger"] = event.fingerId;
    Write(std::move(line));
}

void SessionRecorder::Focus(const std::vector<bool>& queued) {
    for (bool focus : queued)
        Write({{"frame", m_Frame}, {"focus", focus}});
}

// Zero and negative lengths leave no line either, and a long frame is cut to MAX_FRAME_DT.
void SessionRecorder::FrameTime(double seconds) {
    // A frame of exactly 1/60 s is what a script's frame lasts anyway.
    if (seconds != 1.0 / 60.0 && seconds > 0.0)
        Write({{"frame", m_Frame}, {"dt", std::min(seconds, MAX_FRAME_DT)}});
}

std::string SessionRecorder::ReplayCommand(const std::string& path, uint64_t seed,
                                           const std::string& prefsCopy,
                                           const std::string& settings) const {
    // The count is the last frame's index plus one: frames 0 to 99 give --frames 100.
    std::string command = "tilvara --headless --frames " + std::to_string(framesRecorded()) +
                          " --seed " + std::to_string(seed) + " --screen " +
                          std::to_string(static_cast<int>(std::lround(m_Screen.x))) + "x" +
                          std::to_string(static_cast<int>(std::lround(m_Screen.y)));
    if (!prefsCopy.empty())
        command += " --prefs " + prefsCopy;
    if (!settings.empty())
        command += " --settings " + settings;
    return command + " --script " + path;
}

} // namespace Orvo::app
