// Diagnostic lines of the game: written to the platform log and mirrored to the crash-report
// service once Firebase is ready. Reading that readiness never creates a game manager.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One value of a logged array: text, a number or a flag, written as its text.
class LogValue {
public:
    // Texts are viewed, not copied: a value lives only for the call that logs it.
    LogValue(const char* text) : m_View(text ? text : "") {}
    LogValue(std::string_view text) : m_View(text) {}
    LogValue(const std::string& text) : m_View(text) {}
    LogValue(bool value) : m_View(value ? "True" : "False") {}
    LogValue(int value) { FormatSigned(value); }
    LogValue(long value) { FormatSigned(value); }
    LogValue(long long value) { FormatSigned(value); }
    LogValue(unsigned value) { FormatUnsigned(value); }
    LogValue(unsigned long value) { FormatUnsigned(value); }
    LogValue(unsigned long long value) { FormatUnsigned(value); }
    LogValue(double value) { FormatDouble(value); }
    LogValue(float value) : LogValue(static_cast<double>(value)) {}
    LogValue(const LogValue& other) { *this = other; }
    LogValue& operator=(const LogValue& other);

    std::string_view text() const {
        return m_Length >= 0 ? std::string_view(m_Digits, static_cast<size_t>(m_Length)) : m_View;
    }

private:
    void FormatSigned(long long value);
    void FormatUnsigned(unsigned long long value);
    void FormatDouble(double value);
    void Take(int written);

    std::string_view m_View;
    char m_Digits[32] = {}; // a number's text, kept inside the value
    int m_Length = -1;      // -1: the text is m_View
};

class Logger {
public:
    static void d(std::string_view message);
    // Each value's text followed by one space, all concatenated.
    static void d(std::initializer_list<LogValue> data);
    static void d(std::span<const LogValue> data);
    // "title: 3 - 5 - 8"
    static void d(std::string_view title, const std::vector<int>& listInt);
    static void d(std::string_view title, std::span<const int> arrayInt);
    // The date's text, local time "YYYY-MM-DD HH:MM:SS"; not mirrored to crash reports.
    static void d(std::chrono::system_clock::time_point date);
    static void e(std::string_view message);
    static void e(std::initializer_list<LogValue> data);
    static void e(std::span<const LogValue> data);

    // The texts the overloads write, for callers and tests that need the line itself.
    static std::string JoinValues(std::span<const LogValue> data);
    static std::string JoinInts(std::string_view title, std::span<const int> values);

private:
    static void CrashlyticsLog(std::string_view message);
    static void AppendValues(std::string& line, std::span<const LogValue> data);
};
