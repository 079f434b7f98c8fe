// The words of the notice that saves fail: the reason after a fixed opening, on a second line
// when it is too long for one.
#include <gtest/gtest.h>

#include "screens/SaveNotice.h"

namespace {

TEST(SaveNoticeTest, TheReasonFollowsTheOpeningOnOneLineOrTwo) {
    using Orvo::app::SaveNotice;
    EXPECT_EQ(SaveNotice::TextFor("Not a directory"), "Progress can't be saved: Not a directory");
    EXPECT_EQ(SaveNotice::TextFor("No space left on device"),
              "Progress can't be saved: No space left on device");
    EXPECT_EQ(SaveNotice::TextFor("prefs.json cannot be read (Permission denied)"),
              "Progress can't be saved:\nprefs.json cannot be read (Permission denied)");
}

} // namespace
