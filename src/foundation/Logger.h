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
    LogValue(const char* text) : m_Text(text ? text : "") {}
    LogValue(std::string_view text) : m_Text(text) {}
    LogValue(const std::string& text) : m_Text(text) {}
    LogValue(bool value) : m_Text(value ? "True" : "False") {}
    LogValue(int value) : m_Text(std::to_string(value)) {}
    LogValue(long value) : m_Text(std::to_string(value)) {}
    LogValue(long long value) : m_Text(std::to_string(value)) {}
    LogValue(unsigned value) : m_Text(std::to_string(value)) {}
    LogValue(unsigned long value) : m_Text(std::to_string(value)) {}
    LogValue(unsigned long long value) : m_Text(std::to_string(value)) {}
    LogValue(double value);
    LogValue(float value) : LogValue(static_cast<double>(value)) {}
    const std::string& text() const { return m_Text; }

private:
    std::string m_Text;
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
};
