/*
 * Turns raw input, focus changes and frame lengths into JSON lines that a headless run can replay.
 * Lines gather in m_Lines under the frame set by BeginFrame, and FrameTime moves them to the file
 * just before that frame runs. Each frame therefore needs BeginFrame first, then its events and
 * focus changes, then FrameTime. Open comes before all of these, and Stop closes the recording.
 */
#include "harness/SessionRecorder.h"

#include <algorithm>
#include <cmath>

#include "harness/Script.h"
#include "platform/core/Motion.h"
#include "platform/input/InputSystem.h"

namespace Orvo::app {

bool SessionRecorder::Open(const std::string& path, engine::Vec2 screen, std::string& error) {
    // An existing file is emptied. Binary mode keeps each line end a single byte on every
    // platform.
    m_Out.open(path, std::ios::binary | std::ios::trunc);
    if (!m_Out) {
        error = "--record: cannot write " + path;
        return false;
    }
    m_Screen = screen;
    // A session that starts with reduced motion (the desktop asked for it) replays with it.
    if (engine::Motion::Reduced())
        Write({{"frame", 0}, {"reduceMotion", true}});
    return true;
}

// The listener holds `this`, so the recorder must stay alive and in place until Stop removes it.
void SessionRecorder::Listen(engine::InputSystem& input) {
    input.SetListener([this](const engine::RawInput& event) { Input(event); });
}

void SessionRecorder::Stop(engine::InputSystem& input) {
    input.SetListener(nullptr);
    // Input of a frame that never ran (the window closed in it) is left out. A last frame
    // without lines gets its length, which a script's frame has anyway: the recording then
    // ends where the session did.
    m_Lines.clear();
    // After 100 frames with the last line at frame 90, this adds one for frame 99. If frame 99
    // already has a line, or no frame ran, nothing is added.
    if (m_FramesRun > 0 && m_LastWritten != m_FramesRun - 1)
        m_Out << nlohmann::json{{"frame", m_FramesRun - 1}, {"dt", 1.0 / 60.0}}.dump() << '\n';
    m_Out.flush();
}

// Only gathers text; the file is not touched here, so Stop can still drop a frame that never ran.
void SessionRecorder::Write(const nlohmann::json& line) {
    m_Lines += line.dump();
    m_Lines += '\n';
}

// Kinds without a finger return from their case; the four touch kinds go on to the shared position
// and finger fields below.
void SessionRecorder::Input(const engine::RawInput& event) {
    using Kind = engine::RawInput::Kind;
    nlohmann::json line = {{"frame", m_Frame}};
    switch (event.kind) {
    case Kind::Back:
        line["key"] = "back";
        return Write(line);
    case Kind::Reset:
        line["reset"] = true;
        return Write(line);
    case Kind::Key:
        line["key"] = engine::KeyName(event.key);
        return Write(line);
    case Kind::Pad:
        line["pad"] = engine::PadButtonName(event.pad);
        return Write(line);
    case Kind::PadIn:
        line["pad"] = "connect";
        line["name"] = event.name.empty() ? std::string("Gamepad") : event.name.substr(0, 64);
        return Write(line);
    case Kind::PadOut:
        line["pad"] = "disconnect";
        return Write(line);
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
    // A cancel has no point, and the replay passes on only its finger.
    if (event.kind != Kind::Cancel) {
        line["x"] = event.pixel.x;
        line["y"] = event.pixel.y;
    }
    // Finger 0 is left out because it is the default of ScriptAction.
    if (event.fingerId != 0)
        line["finger"] = event.fingerId;
    Write(line);
}

void SessionRecorder::Focus(const std::vector<bool>& queued, size_t from) {
    // With three entries and `from` at 1, entries 1 and 2 are written; with `from` at the size,
    // none.
    for (size_t i = from; i < queued.size(); ++i)
        Write({{"frame", m_Frame}, {"focus", static_cast<bool>(queued[i])}});
}

// Lengths are capped at MAX_FRAME_DT, the longest a script may give: 7200 s is recorded as 3600.
void SessionRecorder::FrameTime(double seconds) {
    // A frame of exactly 1/60 s is what a script's frame lasts anyway.
    if (seconds != 1.0 / 60.0 && seconds > 0.0)
        Write({{"frame", m_Frame}, {"dt", std::min(seconds, MAX_FRAME_DT)}});
    // Counted before the early return, so that frames without lines count too. Frames start at 0,
    // so frame 41 makes 42.
    m_FramesRun = m_Frame + 1;
    if (m_Lines.empty())
        return;
    m_Out << m_Lines;
    m_Out.flush();
    m_Lines.clear();
    // Stays behind over frames without lines, which is how Stop knows that the last frame still
    // needs one.
    m_LastWritten = m_Frame;
}

namespace {

// A word of a command line as a POSIX shell reads it back.
std::string ShellWord(const std::string& word) {
    // An empty word is not plain: it must become a pair of quotes, or the shell would lose the
    // argument.
    const bool plain =
        !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789_./=:,+-@%") == std::string::npos;
    if (plain)
        return word;
    // A single quote inside the word closes the quoting, adds an escaped quote and opens it again:
    // it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

// Passes on the recorded screen size, rounded to whole pixels, because the replay scales the
// recorded points by it. Empty settings leave their option out.
std::string SessionRecorder::ReplayCommand(const std::string& path, uint64_t seed,
                                           const std::string& settings, bool frames) const {
    std::string command = "tilvara --headless";
    if (frames)
        command += " --frames " + std::to_string(framesRecorded());
    command += " --seed " + std::to_string(seed) + " --screen " +
               std::to_string(static_cast<int>(std::lround(m_Screen.x))) + "x" +
               std::to_string(static_cast<int>(std::lround(m_Screen.y)));
    if (!settings.empty())
        command += " --settings " + ShellWord(settings);
    return command + " --replay " + ShellWord(path);
}

} // namespace Orvo::app
