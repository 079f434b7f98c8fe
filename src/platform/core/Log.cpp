/*
 * Keeps the last 200 message texts in a ring and passes each line on to a sink or standard error.
 * One mutex guards the single state behind every call, so any thread may write, read or change
 * settings. Silencing the echo also silences the sink, but lines are still kept.
 */
#include "platform/core/Log.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::array<std::string, Log::KEPT_LINES> ring;
    std::size_t next = 0;
    std::size_t count = 0;
    bool echo = true;
    Log::Sink sink = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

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
    // Runs with the mutex held, so a sink must not call back into Log: the mutex is not recursive.
    if (s.sink) {
        s.sink(level, message);
        return;
    }
    std::fprintf(stderr, "%s %.*s\n", LevelTag(level), static_cast<int>(message.size()),
                 message.data());
}

std::vector<std::string> Log::RecentLines() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> lines;
    lines.reserve(s.count);
    // The oldest kept line: with next = 5, a count of 5 gives slot 0, and a full ring gives slot
    // 5.
    std::size_t start = (s.next + KEPT_LINES - s.count) % KEPT_LINES;
    for (std::size_t i = 0; i < s.count; ++i)
        lines.push_back(s.ring[(start + i) % KEPT_LINES]);
    return lines;
}

// Searches a copy, since RecentLines takes and releases the lock itself.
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

void Log::SetSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sink = sink;
}

} // namespace engine
