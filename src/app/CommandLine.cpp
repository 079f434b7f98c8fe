/*
 * Turns the argument list into Options in two passes. The loop reads the arguments from left to
 * right, each value being checked as it is taken. The tests after the loop then compare options
 * with each other, so the order in which they were typed does not matter. The first problem ends
 * the parse, and its message travels in ParseResult::error beside whatever options were already
 * filled in. Nothing is printed or opened here: ReadLaunch prints the texts and opens the script
 * and settings files.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "platform/core/BuildVersion.h"
#include "platform/text/Language.h"

namespace Orvo::app {
namespace {

// True when the whole text is one number that fits T. std::from_chars skips no spaces and takes no
// plus sign, and for an unsigned T it refuses a minus, so --seed needs no range test. "12px" stops
// at the p, so ptr is short of end and the result is false, though out already holds 12. An
// overflow also returns false and leaves out as it was.
template <typename T> bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    // Splits at the first x: "720x1280" gives "720" and "1280". In "720x1280x2" the second part is
    // "1280x2", which ParseNumber refuses for its tail.
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w >= 64 &&
           h >= 64 && w <= 8192 && h <= 8192;
}

// "L,T,R,B": four whole numbers of pixels, 0 to 8192 each.
bool ParseInsets(const std::string& text, std::array<int, 4>& out) {
    // The first three numbers end at a comma, the fourth at the end of the text. In "0,141,0,102"
    // start moves through 0, 2, 6 and 8. Three numbers fail for want of a comma, and a fifth stays
    // glued to the fourth ("102,5"), which ParseNumber refuses.
    size_t start = 0;
    for (size_t k = 0; k < out.size(); ++k) {
        const size_t comma = k + 1 < out.size() ? text.find(',', start) : text.size();
        if (comma == std::string::npos || !ParseNumber(text.substr(start, comma - start), out[k]) ||
            out[k] < 0 || out[k] > 8192)
            return false;
        start = comma + 1;
    }
    return true;
}

} // namespace

std::string UsageText() {
    return "Usage: tilvara [options]\n"
           "Opens the game window. For tests and tools the same game runs headless.\n"
           "\n"
           "  --headless            no window and no audio device; fixed 1/60 s frames\n"
           "  --screen WxH          headless screen size in pixels (default 720x1280)\n"
           "  --safe-area L,T,R,B   headless insets of a notch or bars, in pixels of --screen\n"
           "  --frames N            run frames 0 to N-1, then lose focus and quit\n"
           "  --seed S              seed of the random source (default: from the clock)\n"
           "  --clock DATE          the local time the wall clock reads, YYYY-MM-DDTHH:MM:SS\n"
           "  --prefs PATH          the preference file (default DATA/prefs.json)\n"
           "  --data-dir DIR        the data folder (default $XDG_DATA_HOME/tilvara)\n"
           "  --settings PATH       a JSON object of build settings to override\n"
           "  --scene NAME          start in another registered scene\n"
           "  --lang CODE           speak this language (de, pt-BR, zh-Hans, ...) instead of\n"
           "                        the environment's (headless runs speak English unless told)\n"
           "  --script PATH         scripted input, JSON Lines (see README)\n"
           "  --autoplay            a bot plays the game\n"
           "  --dump-state          print the state document as the last line at exit\n"
           "  --screenshot PATH     write the last frame as PNG\n"
           "  --from-notification   start as if a reminder notification was tapped\n"
           "  --simulate N          play N games with the bot and print a report\n"
           "  --animated            with --simulate: play them through the whole game, frame\n"
           "                        by frame (the same games, far slower)\n"
           "  --check               check the game's rules after every frame (headless)\n"
           "  --record PATH         write the session's input and frame times as a script\n"
           "  --replay PATH         replay a recording headless, in a fresh data folder\n"
           "  --fullscreen          ask for full screen\n"
           "  --help                this text\n"
           "  --version             the version\n";
}

std::string VersionText() {
    return std::string("tilvara ") + engine::BuildVersion() + "\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Set when an option found no value after it, so that its error says so first.
    std::string lacking;
    // Messages have the form "--name: expected ...". When lacking is set, the part up to the colon
    // and its space is cut off and the rest goes in brackets: "--seed: its value is missing
    // (expected a whole number, 0 or more)". A caller that uses value() must therefore pass a
    // message with that colon and space. The lambda returns a copy of r, so its result can be
    // returned directly.
    auto fail = [&r, &lacking](std::string message) {
        r.error = lacking.empty() ? std::move(message)
                                  : lacking + ": its value is missing (" +
                                        message.substr(message.find(':') + 2) + ")";
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option's value is the next argument, unless that is another option: then the
        // value is missing, and the error names the option that lacks it.
        auto value = [&](std::string& out) {
            // Two dashes mark an option, one does not: "--frames -5" passes -5 on as the value,
            // and the range test refuses it.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                lacking = a;
                return false;
            }
            // Moves the loop's own index, so that the value is not read again as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--record") {
            // An empty argument counts as a value for value(), so it is refused here: later code
            // takes an empty path to mean that the option was not given.
            if (!value(o.recordPath) || o.recordPath.empty())
                return fail("--record: expected a file path");
        } else if (a == "--replay") {
            if (!value(o.replayPath) || o.replayPath.empty())
                return fail("--replay: expected the path of a recording");
        } else if (a == "--dump-state") {
            o.dumpState = true;
        } else if (a == "--animated") {
            o.animated = true;
        } else if (a == "--from-notification") {
            o.fromNotification = true;
        } else if (a == "--help" || a == "-h") {
            // Sets a flag and reads on, so a bad option elsewhere on the line still ends in its
            // error instead of the help text.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--screen") {
            if (!value(v) || !ParseSize(v, o.screenWidth, o.screenHeight))
                return fail("--screen: expected WxH in pixels (64 to 8192 each), e.g. 720x1280");
        } else if (a == "--safe-area") {
            std::array<int, 4> insets{};
            if (!value(v) || !ParseInsets(v, insets))
                return fail("--safe-area: expected L,T,R,B insets in pixels (0 to 8192 each), "
                            "e.g. 0,141,0,102");
            o.safeArea = insets;
        } else if (a == "--frames") {
            int64_t n = 0;
            // Parsed as a signed number so that -1 is read and then refused. Zero is allowed and
            // still counts as given, because later tests ask whether the optional holds a value.
            if (!value(v) || !ParseNumber(v, n) || n < 0)
                return fail("--frames: expected a whole number of frames, 0 or more");
            o.frames = n;
        } else if (a == "--seed") {
            uint64_t s = 0;
            if (!value(v) || !ParseNumber(v, s))
                return fail("--seed: expected a whole number, 0 or more");
            o.seed = s;
        } else if (a == "--clock") {
            std::optional<engine::LocalDateTime> clock;
            if (!value(v) || !(clock = engine::Clock::ParseIso(v)))
                return fail("--clock: expected a local date and time, e.g. 2026-12-31T20:00:00");
            o.clock = clock;
        } else if (a == "--prefs") {
            if (!value(o.prefsPath) || o.prefsPath.empty())
                return fail("--prefs: expected a file path");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty())
                return fail("--data-dir: expected a folder path");
        } else if (a == "--settings") {
            if (!value(o.settingsPath) || o.settingsPath.empty())
                return fail("--settings: expected a file path");
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty())
                return fail("--scene: expected a scene name");
        } else if (a == "--lang") {
            // The normalised tag serves just as a test; the language is kept as it was typed.
            if (!value(o.language) || engine::NormalizeLanguageTag(o.language).empty())
                return fail("--lang: expected a language code such as de or pt-BR");
        } else if (a == "--script") {
            if (!value(o.scriptPath) || o.scriptPath.empty())
                return fail("--script: expected a file path");
        } else if (a == "--simulate") {
            int n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 1 || n > 1000000)
                return fail("--simulate: expected a number of games from 1 to 1000000");
            o.simulate = n;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath) || o.screenshotPath.empty())
                return fail("--screenshot: expected a file path");
        } else {
            return fail("unknown option: " + a + " (see --help)");
        }
    }
    // From here on the whole line has been read, so --animated may stand before its --simulate.
    if (o.animated && !o.simulate)
        return fail("--animated: only with --simulate N");
    // Must come before the tests below, which look at these two flags: --simulate 100 --check
    // passes without --headless, and --simulate with --replay is refused because autoplay is now
    // on.
    if (o.simulate)
        o.headless = o.autoplay = true;
    if (o.check && !o.headless)
        return fail("--check: runs headless only (add --headless --frames N)");
    if (!o.replayPath.empty()) {
        // A replay's input, preferences and data folder are the recording's own.
        if (!o.headless)
            return fail("--replay: runs headless only (add --headless)");
        if (!o.scriptPath.empty() || !o.prefsPath.empty() || !o.dataDir.empty() ||
            !o.recordPath.empty() || o.autoplay)
            return fail("--replay: cannot be given with --script, --prefs, --data-dir, --record "
                        "or --autoplay (the recording holds the input and the preferences)");
    }
    // A headless run has no window to close, so something else must end it: a frame count, a
    // number of games, or a recording, whose length ReadLaunch takes from its last frame.
    if (o.headless && !o.frames && !o.simulate && !o.help && !o.version && o.replayPath.empty())
        return fail("--headless: --frames N is required");
    if (o.safeArea) {
        const auto& [l, t, right, b] = *o.safeArea;
        if (!o.headless)
            return fail("--safe-area: only with --headless (a window takes its own)");
        // Tested here because --screen may follow --safe-area. Equality is refused too: on a width
        // of 720, insets of 360 and 360 would leave a width of 0. With the default screen,
        // 0,141,0,102 leaves 720 by 1037.
        if (l + right >= o.screenWidth || t + b >= o.screenHeight)
            return fail("--safe-area: the insets leave nothing of the --screen");
    }
    return r;
}

} // namespace Orvo::app
