/*
 * Supplies local date and time, either from the system or from one fixed value that replaces it.
 * SetFixed stores that value, and Now and SystemNow both consult it, so the two agree while it is
 * set; it does not advance by itself. The remaining functions work only on their arguments:
 * calendar arithmetic through std::chrono, and text in two layouts, of which ParseIso reads back
 * the one FormatIso writes.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// A local static is built on first use, so the clock can be asked during the start-up of other
// static objects.
std::optional<LocalDateTime>& Fixed() {
    static std::optional<LocalDateTime> fixed;
    return fixed;
}

// Does no checking: callers other than IsValid must pass a real date, or the arithmetic on the
// result means nothing.
std::chrono::year_month_day Date(const LocalDateTime& t) {
    return std::chrono::year_month_day{std::chrono::year{t.year},
                                       std::chrono::month{static_cast<unsigned>(t.month)},
                                       std::chrono::day{static_cast<unsigned>(t.day)}};
}

// Takes plain digits only, so signs and spaces fail. `out` may hold a partial number after a
// failure. The callers ask for at most four digits, which cannot overflow.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& out) {
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9')
            return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

LocalDateTime Clock::Now() {
    if (const std::optional<LocalDateTime>& fixed = Fixed())
        return *fixed;
    return ToLocal(std::chrono::system_clock::now());
}

std::chrono::system_clock::time_point Clock::SystemNow() {
    const std::optional<LocalDateTime>& fixed = Fixed();
    if (!fixed)
        return std::chrono::system_clock::now();
    // std::tm counts years from 1900 and months from 0: 2024-03-05 becomes 124, 2 and 5.
    std::tm local{};
    local.tm_year = fixed->year - 1900;
    local.tm_mon = fixed->month - 1;
    local.tm_mday = fixed->day;
    local.tm_hour = fixed->hour;
    local.tm_min = fixed->minute;
    local.tm_sec = fixed->second;
    local.tm_isdst = -1; // whether summer time applies is the time zone's to say
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

LocalDateTime Clock::ToLocal(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    // When the time cannot be converted the result is a default LocalDateTime, not an error.
    if (!localtime_r(&seconds, &local))
        return LocalDateTime{};
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    // A leap second reads as the last ordinary second of its minute.
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return t;
}

void Clock::SetFixed(std::optional<LocalDateTime> fixed) {
    Fixed() = fixed;
}

// Counts in calendar days, so month ends and leap years come out right: 2024-02-28 plus 2 is
// 2024-03-01. The time of day is copied, and no time zone takes part, so a change to summer time
// cannot shift it. Negative days go back.
LocalDateTime Clock::AddDays(const LocalDateTime& t, int days) {
    const std::chrono::year_month_day date{std::chrono::sys_days{Date(t)} +
                                           std::chrono::days{days}};
    LocalDateTime out = t;
    out.year = static_cast<int>(date.year());
    out.month = static_cast<int>(static_cast<unsigned>(date.month()));
    out.day = static_cast<int>(static_cast<unsigned>(date.day()));
    return out;
}

int Clock::DayOfWeek(const LocalDateTime& t) {
    // c_encoding counts from Sunday as 0 to Saturday as 6; 2024-01-01, a Monday, gives 1.
    return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{Date(t)}}.c_encoding());
}

bool Clock::IsValid(const LocalDateTime& t) {
    // The plain ranges come before Date because chrono's month and day keep only small unsigned
    // values, and a wild number could wrap into a valid one. ok() then catches days the month
    // lacks, such as 2023-02-29.
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && Date(t).ok() &&
           t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
           t.second <= 59;
}

std::string Clock::Format(const LocalDateTime& t) {
    // In-range fields with a four-digit year need 19 characters; snprintf cuts longer output to
    // fit.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

std::string Clock::FormatLocal(std::chrono::system_clock::time_point time) {
    return Format(ToLocal(time));
}

std::string Clock::FormatIso(const LocalDateTime& t) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

std::optional<LocalDateTime> Clock::ParseIso(std::string_view text) {
    // The length is tested first, so the fixed positions after it exist. It also refuses fractions
    // and zone suffixes: a trailing Z makes 20 characters.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    LocalDateTime t;
    if (!ReadDigits(text, 0, 4, t.year) || !ReadDigits(text, 5, 2, t.month) ||
        !ReadDigits(text, 8, 2, t.day) || !ReadDigits(text, 11, 2, t.hour) ||
        !ReadDigits(text, 14, 2, t.minute) || !ReadDigits(text, 17, 2, t.second))
        return std::nullopt;
    // Well-formed digits can still name no real moment: 2024-02-30T10:00:00 passes the reads and
    // is refused here.
    if (!IsValid(t))
        return std::nullopt;
    return t;
}

} // namespace engine
