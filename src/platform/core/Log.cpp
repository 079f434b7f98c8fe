#include "platform/core/Log.h"

#include <array>
#include <cstdio>
#include <mutex>

#if defined(__EMSCRIPTEN__)
#include "platform/web/WebPage.h"
#endif

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::array<std::string, Log::KEPT_LINES> ring;
    std::size_t next = 0;
    std::size_t count = 0;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

#if !defined(__EMSCRIPTEN__)
const char* LevelTag(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "D";
    case LogLevel::Warning:
        return "W";
    case LogLevel::Error:
        return "E";
    }
    return "?";
}
#endif

} // namespace

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Assigning into a kept string reuses its buffer once the ring has filled.
    s.ring[s.next].assign(message);
    s.next = (s.next + 1) % KEPT_LINES;
    if (s.count < KEPT_LINES)
        ++s.count;
    if (!s.echo)
        return;
#if defined(__EMSCRIPTEN__)
    // A page's standard error would be one more warning per line: each line goes to the
    // console once, at its own level.
    web::ConsoleLine(message, level == LogLevel::Error     ? web::ConsoleLevel::Error
                              : level == LogLevel::Warning ? web::ConsoleLevel::Warning
                                                           : web::ConsoleLevel::Debug);
#else
    std::fprintf(stderr, "%s %.*s\n", LevelTag(level), static_cast<int>(message.size()),
                 message.data());
#endif
}

std::vector<std::string> Log::RecentLines() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> lines;
    lines.reserve(s.count);
    std::size_t start = (s.next + KEPT_LINES - s.count) % KEPT_LINES;
    for (std::size_t i = 0; i < s.count; ++i)
        lines.push_back(s.ring[(start + i) % KEPT_LINES]);
    return lines;
}

bool Log::Contains(std::string_view fragment) {
    for (const std::string& line : RecentLines())
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

void Log::ClearRecent() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.next = 0;
    s.count = 0;
}

void Log::SetEcho(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

} // namespace engine
