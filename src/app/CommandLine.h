// The command line of the game binary: the window by default, or a headless run for
// tests, bug reports and tools.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Clock.h"

namespace Orvo::app {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    int screenWidth = 720;
    int screenHeight = 1280;
    // Headless insets clear of a notch or system bars, in pixels of the screen: left, top,
    // right, bottom.
    std::optional<std::array<int, 4>> safeArea;
    std::optional<int64_t> frames;
    std::optional<uint64_t> seed;
    // The local date and time the wall clock reads throughout the run (reminders, logged
    // fetch times); none: the system's clock.
    std::optional<engine::LocalDateTime> clock;
    std::string prefsPath;
    std::string dataDir;
    std::string settingsPath;
    std::string scene;
    std::string language; // --lang: the language to speak instead of the environment's
    std::string scriptPath;
    bool autoplay = false;
    bool dumpState = false;
    std::string screenshotPath;
    bool fromNotification = false;
    std::optional<int> simulate; // games to play with the bot, then report
    bool animated = false;       // the simulated games played frame by frame
    bool check = false;          // check what must always hold after every frame
    std::string recordPath;      // write the session's input and frame times as a script
    // Replay a recording headless in a fresh temporary data folder, starting from its copy of
    // the preference file; interstitials close only when the recording closes them.
    std::string replayPath;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error; // empty when the command line is good
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// What --version prints: "tilvara VERSION" and a line break.
std::string VersionText();

} // namespace Orvo::app
