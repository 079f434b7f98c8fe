// The platform log: every diagnostic line of the game and the engine goes through here.
// Lines are written to standard error with their level, or to the sink a runtime sets (a page
// sends them to the browser's console), and the most recent ones are kept for state documents
// and tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Warning, Error };

class Log {
public:
    static constexpr std::size_t KEPT_LINES = 200;

    static void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // The most recent lines (message text only), oldest first.
    static std::vector<std::string> RecentLines();
    // Whether any kept line equals `message` / contains `fragment`; for tests.
    static bool Contains(std::string_view fragment);
    static void ClearRecent();
    // Headless runs and tests can silence standard error; lines are still kept.
    static void SetEcho(bool echo);
    // Where echoed lines go instead of standard error, each with its level; none goes back to
    // standard error. Called under the log's lock, from whichever thread wrote the line.
    using Sink = void (*)(LogLevel level, std::string_view message);
    static void SetSink(Sink sink);
};

} // namespace engine
