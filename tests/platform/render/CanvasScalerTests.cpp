/*
 * Checks how a canvas derives its scale factor from the screen size. One canvas is reused for all
 * cases, each setting the match value and then the screen size. The expected factors are ratios to
 * 1080 x 1920, by width at match 0 and by height at match 1.
 */
#include <gtest/gtest.h>

#include "platform/render/Canvas.h"
#include "support/TestWorld.h"

namespace {

TEST(CanvasScalerTest, ScaleFactorMatchesWidthHeightOrABlend) {
    test::TestWorld t;
    engine::Canvas* canvas = t.world.CreateUIObject("Canvas")->AddComponent<engine::Canvas>();

    struct Case {
        float width;
        float height;
        float match;
        float factor;
    };
    // At 720 x 1280 both ratios are 2/3, so the match value makes no difference there.
    const Case cases[] = {
        {720, 1280, 0.0f, 720.0f / 1080.0f},
        {720, 1280, 1.0f, 1280.0f / 1920.0f},
        {1080, 1080, 0.0f, 1.0f},
        {1080, 1080, 1.0f, 1080.0f / 1920.0f},
        {1440, 1920, 0.0f, 1440.0f / 1080.0f},
        {1440, 1920, 1.0f, 1.0f},
        // Halfway blends the two in log space: the geometric mean of 1 and 0.5625.
        {1080, 1080, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        canvas->matchWidthOrHeight = c.match;
        canvas->SetScreenSize({c.width, c.height});
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f);
        // The canvas spans the whole screen in canvas units.
        engine::Rect r = canvas->rectTransform().CanvasRect();
        // For 1080 x 1080 at match 1, the canvas is 1080 / 0.5625 = 1920 units wide.
        EXPECT_NEAR(r.width * canvas->scaleFactor(), c.width, 1e-2f);
        EXPECT_NEAR(r.height * canvas->scaleFactor(), c.height, 1e-2f);
    }
}

} // namespace
