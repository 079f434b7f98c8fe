#include "platform/core/Clock.h"

#include <gtest/gtest.h>

namespace {

using engine::Clock;
using engine::LocalDateTime;

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::SetFixed(std::nullopt); }
};

// A fixed local time is what every reader sees: the calendar, the instant that the remote
// configuration stamps, and that instant turned back into local time and its log text.
TEST_F(ClockTest, AFixedLocalTimeIsTheInstantOfEveryReader) {
    struct Case {
        LocalDateTime local;
        const char* text;
    };
    const Case cases[] = {
        {{2024, 2, 29, 7, 5, 9}, "2024-02-29 07:05:09"},
        {{2023, 12, 31, 23, 59, 59}, "2023-12-31 23:59:59"},
        {{2025, 1, 1, 0, 0, 0}, "2025-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        Clock::SetFixed(c.local);
        EXPECT_EQ(Clock::Now(), c.local);
        const auto instant = Clock::SystemNow();
        EXPECT_EQ(Clock::ToLocal(instant), c.local) << c.text;
        EXPECT_EQ(Clock::FormatLocal(instant), c.text);
        EXPECT_EQ(Clock::ToLocal(instant + std::chrono::hours(24)), Clock::AddDays(c.local, 1))
            << c.text;
    }
}

TEST_F(ClockTest, UnfixedTheInstantIsTheSystemsAgain) {
    Clock::SetFixed(LocalDateTime{2001, 5, 6, 7, 8, 9});
    Clock::SetFixed(std::nullopt);
    const auto before = std::chrono::system_clock::now();
    const auto now = Clock::SystemNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now - before, std::chrono::seconds(5));
}

} // namespace
