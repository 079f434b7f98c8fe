// How the focus moves over rectangles: an arrow to the nearest one that way (a step aside
// counts twice a step ahead, and one about level with the focus is not that way), Tab in reading
// order (rows from the top, then from the left), wrapping both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/input/FocusNavigation.h"

namespace {

using engine::Rect;
using engine::Vec2;
namespace nav = engine::FocusNavigation;

// A round button's row as the home screen has it, a link under it, a pause button above.
const std::vector<Rect> HOME = {
    {60, 400, 120, 120},  // 0 leaderboard
    {260, 370, 200, 200}, // 1 play
    {540, 400, 120, 120}, // 2 rate
    {280, 200, 160, 40},  // 3 policy link
    {620, 1180, 80, 80},  // 4 pause, far up on the right
};

TEST(FocusNavigationTest, AnArrowGoesToTheNearestThatWay) {
    const struct {
        int from;
        Vec2 way;
        int to;
    } cases[] = {
        {1, {-1, 0}, 0},
        {1, {1, 0}, 2},
        {0, {1, 0}, 1},
        {0, {-1, 0}, -1},
        {1, {0, -1}, 3},
        {3, {0, 1}, 1},
        {0, {0, -1}, 3},
        {4, {0, -1}, 2},
        {3, {0, -1}, -1},
        // The play button's centre is 10 px higher than the rate button's: still beside it.
        {2, {0, 1}, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nav::Nearest(HOME[static_cast<size_t>(c.from)], c.way, HOME, c.from), c.to)
            << "from " << c.from << " way " << c.way.x << "," << c.way.y;
}

TEST(FocusNavigationTest, OneLevelWithTheFocusIsNotAbove) {
    const std::vector<Rect> row = {{0, 0, 100, 100}, {200, 0, 100, 100}};
    EXPECT_EQ(nav::Nearest(row[0], {0, 1}, row, 0), -1);
    EXPECT_EQ(nav::Nearest(row[0], {1, 0}, row, 0), 1);
}

TEST(FocusNavigationTest, TabReadsRowsFromTheTopThenFromTheLeftAndWraps) {
    std::vector<int> order = {0, 1, 2, 3, 4};
    std::sort(order.begin(), order.end(), [](int a, int b) {
        return nav::ReadsBefore(HOME[static_cast<size_t>(a)], HOME[static_cast<size_t>(b)]);
    });
    // The play button sits lower than its neighbours but on their row.
    EXPECT_EQ(order, (std::vector{4, 0, 1, 2, 3}));
    EXPECT_EQ(nav::Step(order, 1, 1), 2);
    EXPECT_EQ(nav::Step(order, 3, 1), 4) << "wraps to the first";
    EXPECT_EQ(nav::Step(order, 4, -1), 3) << "wraps to the last";
    EXPECT_EQ(nav::Step(order, 9, 1), 4) << "from nowhere, the first";
    EXPECT_EQ(nav::Step(order, 9, -1), 3) << "from nowhere, the last";
    EXPECT_EQ(nav::Step(std::vector<int>{}, 0, 1), -1);
}

} // namespace
