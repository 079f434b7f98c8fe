// The desktop window's opening place: the largest 9 : 16 window in 90 % of the usable area,
// or the place it was left in while that still lies on a display; and the remembered file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/backend/sdl/WindowPlacement.h"

namespace {

using engine::WindowPlacement;
using engine::WindowRect;

TEST(WindowPlacementTest, DefaultIsTheLargestPortraitWindowInNinetyPercentCentred) {
    struct Case {
        WindowRect usable;
        WindowRect expected;
    };
    const std::vector<Case> cases = {
        // A 1366 x 768 laptop with a 40-pixel panel at the top: it opens on the screen.
        {{0, 40, 1366, 728}, {499, 76, 368, 655}},
        {{0, 0, 1920, 1080}, {686, 54, 547, 972}},
        // A portrait display: the width decides.
        {{0, 0, 800, 1280}, {76, 64, 648, 1152}},
        // A second display to the right.
        {{1920, 0, 2560, 1440}, {2835, 72, 729, 1296}},
    };
    for (const Case& c : cases) {
        const WindowRect r = WindowPlacement::Default(c.usable);
        EXPECT_EQ(r, c.expected) << c.usable.width << "x" << c.usable.height;
        EXPECT_LE(std::abs(r.width * 16 - r.height * 9), 8) << "9 : 16 to the pixel";
        EXPECT_LE(r.height, c.usable.height * 0.9 + 0.5);
        EXPECT_LE(r.width, c.usable.width * 0.9 + 0.5);
        EXPECT_TRUE(c.usable.Contains(r));
    }
}

TEST(WindowPlacementTest, RememberedPlaceIsKeptOnlyWhileItLiesOnADisplay) {
    const std::vector<WindowRect> two = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    const WindowRect onSecond{2000, 100, 500, 880};
    EXPECT_EQ(WindowPlacement::Choose(two, onSecond), onSecond);
    // The second display is gone: the window opens on the first at its default size.
    const std::vector<WindowRect> one = {two[0]};
    EXPECT_EQ(WindowPlacement::Choose(one, onSecond), WindowPlacement::Default(one[0]));
    // A display made smaller, so that the old window would stick out.
    const WindowRect tall{100, 50, 600, 1000};
    EXPECT_EQ(WindowPlacement::Choose({{0, 0, 1366, 728}}, tall),
              WindowPlacement::Default({0, 0, 1366, 728}));
    EXPECT_EQ(WindowPlacement::Choose(one, std::nullopt), WindowPlacement::Default(one[0]));
}

TEST(WindowPlacementTest, FileRoundTripsAndABadOneIsIgnored) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "tilvara-window-placement-test";
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "window.json";
    EXPECT_EQ(WindowPlacement::Load(file), std::nullopt) << "no file yet";
    const WindowRect r{-20, 35, 405, 720};
    ASSERT_TRUE(WindowPlacement::Save(file, r));
    EXPECT_EQ(WindowPlacement::Load(file), r);

    for (const char* text :
         {"", "not json", "[1,2,3,4]", R"({"x":1,"y":2,"width":400})",
          R"({"x":1,"y":2,"width":"400","height":700})", R"({"x":1,"y":2,"width":100,"height":50})",
          R"({"x":1e12,"y":2,"width":400,"height":700})"}) {
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_EQ(WindowPlacement::Load(file), std::nullopt) << text;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
