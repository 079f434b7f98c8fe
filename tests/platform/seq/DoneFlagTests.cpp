#include <gtest/gtest.h>

#include "platform/seq/DoneFlag.h"

namespace {

using engine::DoneFlag;
using engine::HeldDoneFlag;

// A callback that fires after its waiter has gone must not set the flag of whoever holds the
// slot next.
TEST(DoneFlagTest, ALateSetAfterReleaseLeavesTheSlotsNextFlagClear) {
    DoneFlag late = DoneFlag::Acquire();
    late.Release();
    DoneFlag next = DoneFlag::Acquire(); // the same slot, a new generation
    late.Set();
    EXPECT_FALSE(next.IsSet());
    EXPECT_FALSE(late.IsSet());
    next.Set();
    EXPECT_TRUE(next.IsSet());
    late.Release(); // a stale release frees nothing
    DoneFlag other = DoneFlag::Acquire();
    other.Set();
    EXPECT_TRUE(next.IsSet());
    next.Release();
    other.Release();
}

TEST(DoneFlagTest, AHeldFlagIsReleasedWithItsHolder) {
    DoneFlag copy = DoneFlag::Acquire();
    copy.Release();
    {
        HeldDoneFlag held;
        copy = held.flag();
        copy.Set();
        EXPECT_TRUE(held.IsSet());
    }
    EXPECT_FALSE(copy.IsSet());
}

} // namespace
