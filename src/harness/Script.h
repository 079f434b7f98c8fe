// Scripted input for headless runs: JSON Lines, one action per line, each applied as input
// sampled at the start of its frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputActions.h"

namespace Orvo::app {

struct ScriptAction {
    enum class Kind {
        Touch,
        Key,
        Focus,
        KeyboardFocusLost,
        Click,
        Dump,
        Drag,
        FrameTime,
        Reset,
        Tap,
        Kill,
        Plant,
        Pad,
        Stick,
        Motion
    };
    enum class TouchKind { Began, Moved, Ended, Canceled };
    // A pad line: a button pressed, or the pad plugged in or out.
    enum class PadKind { Press, Connect, Disconnect };

    int64_t frame = 0;
    int line = 0;
    Kind kind = Kind::Dump;
    TouchKind touch = TouchKind::Began;
    float x = 0.0f; // of a touch; a stick's tilt, -1 to 1
    float y = 0.0f;
    int finger = 0;
    bool focus = false;
    bool reduce = false; // reduced motion from this frame on
    std::string name;    // the button of a click or a tap, the fault of a plant, a pad's name
    engine::Key key = engine::Key::Escape;
    PadKind pad = PadKind::Press;
    engine::PadButton padButton = engine::PadButton::A;
    int slot = 0;       // the tray slot of a drag
    int rest = 0;       // frames a drag's finger stays still on its goal before it lifts
    bool flick = false; // a drag's finger reaches its goal in one move
    int cellX = 0;
    int cellY = 0;
    double dt = 0.0; // the length of its frame in seconds (a recorded frame time)
};

// The longest frame a script may give (a window left alone for an hour, say).
constexpr double MAX_FRAME_DT = 3600.0;

struct Script {
    std::vector<ScriptAction> actions; // ordered by frame, then by line
    int64_t lastFrame = -1;
};

// The largest script that is read: some two hours of a recorded session's touches.
constexpr std::uintmax_t MAX_SCRIPT_BYTES = 32u << 20;

// Parses the script text; on a bad line returns false with `error` naming the line number.
[[nodiscard]] bool ParseScript(const std::string& text, Script& out, std::string& error);
[[nodiscard]] bool LoadScript(const std::string& path, Script& out, std::string& error);

} // namespace Orvo::app
