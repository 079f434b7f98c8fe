/*
 * Turns values, integer lists and dates into single lines and writes them to the platform log, as
 * debug lines for d and errors for e. The overloads taking values or lists build their line and
 * end in the string_view overload, which also passes it to CrashlyticsLog. Numbers are already
 * text by then, formatted when each LogValue was made.
 */
#include "foundation/Logger.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/GameStatus.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/services/Firebase.h"
#include "platform/services/Services.h"

// snprintf returns the length the full text needs, even when it was cut, so the length is capped
// at 31, leaving out the terminator. An error gives 0, an empty text, because a negative length
// would make text() return m_View.
void LogValue::Take(int written) {
    m_Length = written < 0 ? 0 : std::min(written, static_cast<int>(sizeof m_Digits) - 1);
}
void LogValue::FormatSigned(long long value) {
    Take(std::snprintf(m_Digits, sizeof m_Digits, "%lld", value));
}
void LogValue::FormatUnsigned(unsigned long long value) {
    Take(std::snprintf(m_Digits, sizeof m_Digits, "%llu", value));
}
// %g keeps six significant digits: 1234567.0 is written as "1.23457e+06".
void LogValue::FormatDouble(double value) {
    Take(std::snprintf(m_Digits, sizeof m_Digits, "%g", value));
}

// The digits are copied so that a number's text never points into the other value; m_View still
// refers to the same outside text.
LogValue& LogValue::operator=(const LogValue& other) {
    m_View = other.m_View;
    m_Length = other.m_Length;
    std::memcpy(m_Digits, other.m_Digits, sizeof m_Digits);
    return *this;
}

void Logger::AppendValues(std::string& line, std::span<const LogValue> data) {
    for (const LogValue& v : data) {
        line += v.text();
        line += ' ';
    }
}

std::string Logger::JoinValues(std::span<const LogValue> data) {
    std::string line;
    AppendValues(line, data);
    return line;
}

std::string Logger::JoinInts(std::string_view title, std::span<const int> values) {
    std::string line(title);
    line += ": ";
    for (size_t i = 0; i < values.size(); ++i) {
        // An empty list leaves just the title and ": ".
        if (i > 0)
            line += " - ";
        line += std::to_string(values[i]);
    }
    return line;
}

void Logger::d(std::string_view message) {
    engine::Log::Debug(message);
    CrashlyticsLog(message);
}

void Logger::d(std::initializer_list<LogValue> data) {
    d(std::span<const LogValue>(data.begin(), data.size()));
}

namespace {
// The line being written, reused so that logging during play does not allocate.
std::string& LineBuffer() {
    // One line per thread, so threads do not overwrite each other. The next call on the same
    // thread clears it, so a returned reference must be used up before then.
    static thread_local std::string line;
    line.clear();
    return line;
}
} // namespace

void Logger::d(std::span<const LogValue> data) {
    std::string& line = LineBuffer();
    AppendValues(line, data);
    d(std::string_view(line));
}

void Logger::d(std::string_view title, const std::vector<int>& listInt) {
    d(std::string_view(JoinInts(title, listInt)));
}

void Logger::d(std::string_view title, std::span<const int> arrayInt) {
    d(std::string_view(JoinInts(title, arrayInt)));
}

void Logger::d(std::chrono::system_clock::time_point date) {
    engine::Log::Debug(engine::Clock::FormatLocal(date));
}

void Logger::e(std::string_view message) {
    engine::Log::Error(message);
    CrashlyticsLog(message);
}

void Logger::e(std::initializer_list<LogValue> data) {
    e(std::span<const LogValue>(data.begin(), data.size()));
}

void Logger::e(std::span<const LogValue> data) {
    std::string& line = LineBuffer();
    AppendValues(line, data);
    e(std::string_view(line));
}

void Logger::CrashlyticsLog(std::string_view message) {
    const Orvo::GameStatus* game = Orvo::GameStatus::Current();
    if (!game || !game->firebaseInitialized())
        return;
    if (engine::Firebase* firebase = engine::Services::Current().firebase)
        firebase->CrashlyticsLog(message);
}
