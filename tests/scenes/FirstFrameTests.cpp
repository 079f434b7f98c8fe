// The very first frame the game draws, from the start-up scene, is its loading screen.
#include <gtest/gtest.h>

#include "platform/audio/SoundBank.h"
#include "platform/backend/headless/SoftwareTarget.h"
#include "platform/core/Screen.h"
#include "platform/render/DrawPass.h"
#include "platform/render/Image.h"
#include "scenes/Scenes.h"
#include "support/TestWorld.h"

namespace {

TEST(FirstFrameTest, TheFirstDrawnFrameIsTheLoadingScreen) {
    engine::SoundBank::LoadAll();
    engine::Screen::SetSize(720, 1280);
    test::TestWorld t;
    Orvo::app::RegisterScenes(t.world);
    t.world.LoadSceneNow(Orvo::app::STARTUP_SCENE);
    t.Step();

    engine::SoftwareTarget target(720, 1280);
    ASSERT_TRUE(target.ok());
    engine::DrawPass pass;
    pass.Draw(t.world, target.renderer());
    engine::Image picture;
    ASSERT_TRUE(target.ReadPixels(picture));
    // The game's night blue everywhere but the title, the tagline and the loading bar: the
    // bar's track crosses the middle of the screen 40 pixels below the centre.
    const uint32_t night = 0xff1b1f3bu;
    EXPECT_EQ(picture.GetPixel(20, 20), night);
    EXPECT_EQ(picture.GetPixel(360, 680), 0xff2e3466u) << "the loading bar's track";
    int white = 0;
    for (int y = 400; y < 560; ++y)
        for (int x = 200; x < 520; ++x)
            white += picture.GetPixel(x, y) == 0xffffffffu;
    EXPECT_GT(white, 500) << "the title's letters";
}

} // namespace
