// The cross-promotion tiles of the home and game-over screens: one draw of the game's random
// source per show decides them, so a seed fixes which shows lay them out.
#include <gtest/gtest.h>

#include "leaderboard/LeaderboardManager.h"
#include "platform/core/Random.h"
#include "screens/ScreensScene.h"

namespace {

struct TileScreen {
    const char* name;
    GUIHome* (*home)(test::ScreensScene&);
    GUIGameOver* (*gameOver)(test::ScreensScene&);
};

// Both screens carry the same designer references; the checks read them through one template.
template <typename Screen>
void ExpectTiles(test::ScreensScene& scene, Screen& screen, bool expected) {
    screen.Show(nullptr);
    scene.Wait(2.4);
    EXPECT_EQ(screen.tilesShown(), expected);
    EXPECT_EQ(screen.m_AdsGroup1->activeSelf(), expected);
    EXPECT_EQ(screen.m_AdsGroup2->activeSelf(), expected);
    for (GUIMovementItem* item : {screen.m_PlayButtonMovement.Get(), screen.m_PolicyMovement.Get()})
        EXPECT_EQ(item->rectTrans()->anchoredPosition,
                  expected ? item->originalAnchorPosition() : item->targetAnchorPosition());
    if (expected) {
        EXPECT_EQ(test::ScreensScene::TextOf(screen.m_AdsNameText1), "Alpha");
        EXPECT_EQ(test::ScreensScene::TextOf(screen.m_AdsNameText2), "Beta");
        EXPECT_EQ(screen.m_AdsImage1->texture->width(), 8);
    }
    screen.Hide(nullptr);
    scene.Wait(2.1);
}

class PromotionTilesTest : public ::testing::TestWithParam<TileScreen> {};

// The tiles need both pictures; with both, a show lays them out exactly when its draw is in the
// upper half, which the seed before each show fixes.
TEST_P(PromotionTilesTest, ShowOnlyWithBothPicturesAndWhenTheShowsDrawIsInTheUpperHalf) {
    for (bool secondIcon : {true, false}) {
        SCOPED_TRACE(secondIcon ? "both pictures" : "only the first picture");
        engine::FakeGameServices services;
        test::ScreensScene scene(services);
        ASSERT_TRUE(scene.LoadTiles(secondIcon));
        int withTiles = 0;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(seed);
            engine::Random::Seed(seed);
            const bool upperHalf = engine::Random::Effects::Value01() >= 0.5f;
            engine::Random::Seed(seed);
            const bool expected = secondIcon && upperHalf;
            withTiles += expected ? 1 : 0;
            if (GUIHome* home = GetParam().home(scene))
                ExpectTiles(scene, *home, expected);
            else
                ExpectTiles(scene, *GetParam().gameOver(scene), expected);
        }
        if (secondIcon) {
            EXPECT_GT(withTiles, 0) << "the seeds give shows with tiles";
            EXPECT_LT(withTiles, 12) << "and shows without";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PromotionTilesTest,
    ::testing::Values(TileScreen{"Home", [](test::ScreensScene& s) { return s.home; },
                                 [](test::ScreensScene&) -> GUIGameOver* { return nullptr; }},
                      TileScreen{"GameOver",
                                 [](test::ScreensScene&) -> GUIHome* { return nullptr; },
                                 [](test::ScreensScene& s) { return s.gameOver; }}),
    [](const ::testing::TestParamInfo<TileScreen>& p) { return std::string(p.param.name); });

} // namespace
