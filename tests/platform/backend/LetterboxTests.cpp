// Fitting the game's picture into windows of other shapes, and mapping clicks back.
#include <gtest/gtest.h>

#include "platform/backend/Letterbox.h"

namespace {

using engine::Rect;
using engine::Vec2;

TEST(LetterboxTest, PictureKeepsItsAspectCentredInTheWindow) {
    struct Case {
        Vec2 window;
        Rect expected;
    };
    const Vec2 game{720, 1280};
    for (const Case& c : {Case{{450, 800}, {0, 0, 450, 800}},      // same shape
                          Case{{800, 800}, {175, 0, 450, 800}},    // bars left and right
                          Case{{450, 1600}, {0, 400, 450, 800}},   // bars above and below
                          Case{{900, 1600}, {0, 0, 900, 1600}}}) { // HiDPI: twice the pixels
        Rect r = engine::LetterboxRect(c.window, game);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

TEST(LetterboxTest, WindowPointsMapToGamePixelsWithTheOriginAtTheBottomLeft) {
    const Vec2 game{720, 1280};
    const Vec2 window{800, 800}; // picture 450 x 800 at x 175
    Vec2 topLeft = engine::WindowToGame({175, 0}, window, game);
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 1280);
    Vec2 centre = engine::WindowToGame({400, 400}, window, game);
    EXPECT_FLOAT_EQ(centre.x, 360);
    EXPECT_FLOAT_EQ(centre.y, 640);
    Vec2 onTheBar = engine::WindowToGame({10, 400}, window, game);
    EXPECT_LT(onTheBar.x, 0) << "a click on the bar lands outside the picture";
}

} // namespace
