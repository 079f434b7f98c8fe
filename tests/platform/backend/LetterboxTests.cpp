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

TEST(LetterboxTest, WindowInsetsBecomeTheSafePartOfThePicture) {
    using engine::Insets;
    using engine::SafeAreaInGame;
    struct Case {
        const char* name;
        Insets insets;
        Vec2 window;
        Vec2 game;
        Rect expected;
    };
    // A 390 x 844 phone with a 47 point notch and a 34 point bar, its picture twice as big.
    const Case cases[] = {
        {"no insets", {}, {390, 844}, {780, 1688}, {0, 0, 780, 1688}},
        {"notch and bar", {0, 47, 0, 34}, {390, 844}, {780, 1688}, {0, 68, 780, 1688 - 94 - 68}},
        // The picture is pillarboxed in a landscape window: a side notch falls on a bar.
        {"side notch on a bar",
         {47, 0, 47, 21},
         {844, 390},
         {720, 1280},
         {0, 21 * 1280.0f / 390, 720, 1280 - 21 * 1280.0f / 390}},
        // Insets larger than the window leave nothing.
        {"everything covered", {400, 0, 0, 0}, {390, 844}, {780, 1688}, {780, 0, 0, 1688}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect r = SafeAreaInGame(c.insets, c.window, c.game);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f);
        EXPECT_NEAR(r.y, c.expected.y, 0.01f);
        EXPECT_NEAR(r.width, c.expected.width, 0.01f);
        EXPECT_NEAR(r.height, c.expected.height, 0.01f);
    }
}

} // namespace
