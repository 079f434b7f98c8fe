#include <gtest/gtest.h>

#include "support/GameFixture.h"

namespace {
TEST(PlacementTest, Explore) {
    test::PlayScene s;
    EXPECT_TRUE(s.Playing());
    printf("frame %llu\n", (unsigned long long)s.t.frame());
}
}
