// One slot of the times document: a number of days after today and a time of day.
#pragma once

#include <cstdint>

namespace Orvo {

struct NotificationTime {
    // The hours, minutes and seconds of a time-span text.
    struct TimeOfDay {
        int32_t hours = 11;
        int32_t minutes = 0;
        int32_t seconds = 0;
        bool operator==(const TimeOfDay&) const = default;
    };

    static constexpr int32_t MAX_DAY = 366;

    int32_t day = 0; // 0 to MAX_DAY
    TimeOfDay time;
};

} // namespace Orvo
