// The local wall-clock date and time: the one place the game reads them (to schedule its
// reminders, to stamp the remote configuration's fetch and throttle times) and turns an
// instant into local time. Tests and scripted runs fix the clock here, for every reader. Date
// arithmetic works on the calendar alone, so it needs no time-zone rules and cannot fail.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A local calendar date and time of day, to the second.
struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1 to 12
    int day = 1;   // 1 to the month's length
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime&) const = default;
};

class Clock {
public:
    // The current local date and time, or the fixed one when set.
    static LocalDateTime Now();
    // The current instant: the fixed local time's instant when set.
    static std::chrono::system_clock::time_point SystemNow();
    // Fixes what Now() and SystemNow() answer; none returns to the system's clock.
    static void SetFixed(std::optional<LocalDateTime> fixed);

    // An instant in local time (the epoch's date when the system cannot convert it).
    static LocalDateTime ToLocal(std::chrono::system_clock::time_point time);
    // "YYYY-MM-DD HH:MM:SS", the form of dates in log lines.
    static std::string Format(const LocalDateTime& t);
    // Format(ToLocal(time)).
    static std::string FormatLocal(std::chrono::system_clock::time_point time);

    // The same time of day `days` calendar days later (earlier when negative).
    static LocalDateTime AddDays(const LocalDateTime& t, int days);
    // 0 for Sunday to 6 for Saturday.
    static int DayOfWeek(const LocalDateTime& t);
    // A real calendar date with a time of day from 00:00:00 to 23:59:59.
    static bool IsValid(const LocalDateTime& t);
    // "YYYY-MM-DDTHH:MM:SS", and its reverse (none unless the text is exactly that form and
    // names a valid date and time).
    static std::string FormatIso(const LocalDateTime& t);
    [[nodiscard]] static std::optional<LocalDateTime> ParseIso(std::string_view text);
};

} // namespace engine
