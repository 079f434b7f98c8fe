// Coming back to the app: which returns show the lost-focus interstitial, and what happens to
// a drag and to the saved game; and the back key during play.
#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "game/GameManager.h"
#include "platform/audio/SoundBank.h"
#include "platform/input/InputSystem.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/Services.h"
#include "remoteconfig/RemoteConfigure.h"
#include "scenes/Scenes.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"
#include "support/GameFixture.h"
#include "support/QuickAds.h"

namespace {

using namespace Orvo;

// The play scene with an ad network whose ads fill quickly, past the first interstitial.
struct AdScene {
    // The order of these three members matters: the network is built first, then installed, and
    // only then is the play scene made, so the scene finds it at start-up. In destruction the
    // scene goes before the network it uses.
    engine::DesktopAds ads{test::QuickAds()};
    // The value itself is not used; the initialiser exists to run the assignment between the
    // construction of `ads` and that of `s`.
    bool installed = [this] {
        engine::Services::Current().ads = &ads;
        return true;
    }();
    test::PlayScene s;

    AdScene() {
        // The limit of 600 steps keeps an interstitial that never closes from hanging the test.
        for (int i = 0; i < 600 && AdmobManager::Instance()->IsInterstitialShowing(); ++i)
            s.t.Step();
        s.t.Step(60); // the closed ad gives focus back and the others reload
    }
    // Sets the screen the player leaves from, then spends two steps away and two back, so that
    // each queued focus change is handled before the result is read.
    bool LostFocusShownAfterReturn(ScreenType before) {
        s.manager().SetScreenType(before);
        s.t.world.QueueFocus(false);
        s.t.Step(2);
        s.t.world.QueueFocus(true);
        s.t.Step(2);
        return AdmobManager::Instance()->IsInterstitialShowing();
    }
};

TEST(FocusTest, OnlyAnOrdinaryReturnDuringPlayShowsTheLostFocusInterstitial) {
    struct Case {
        ScreenType before;
        bool shown;
    };
    // Each case gets a scene of its own, so an ad shown or a screen type changed in one cannot
    // affect the next.
    for (Case c : {Case{ScreenType::SHOWING_ADS, false}, Case{ScreenType::CLICKED_ADS, false},
                   Case{ScreenType::RATING, false}, Case{ScreenType::POLICY, false},
                   Case{ScreenType::LEADERBOARD, false}, Case{ScreenType::NORMAL, true}}) {
        AdScene a;
        // Without a loaded ad the `false` cases would pass for the wrong reason.
        ASSERT_TRUE(AdmobManager::Instance()->IsInterstitialLoaded(InterstitialType::LOST_FOCUS));
        EXPECT_EQ(a.LostFocusShownAfterReturn(c.before), c.shown) << ToString(c.before);
        // A return that shows no ad must also put the screen type back to NORMAL, so that the
        // special screen excuses one return and not all later ones.
        if (!c.shown) {
            EXPECT_EQ(a.s.manager().screenType(), ScreenType::NORMAL) << ToString(c.before);
        }
    }
}

// Builds the scene by hand, because the return has to happen while the game is still in StartUp.
TEST(FocusTest, AnOrdinaryReturnDuringStartUpShowsNoLostFocusInterstitial) {
    engine::DesktopAds ads{test::QuickAds()};
    test::TestWorld t;
    engine::Services::Current().ads = &ads;
    engine::InputSystem input;
    engine::SoundBank::LoadAll();
    t.prefs.SetInt("prefs_shown_tutorial", 1);
    t.world.AddFrameSystem(&input);
    app::RegisterScenes(t.world);
    t.world.LoadSceneNow("GamePlay");
    // Run the start-up until the lost-focus ad is ready while the game is still starting.
    auto starting = [] {
        // Existence is tested first, so Instance() is not called before the scene has made its
        // manager.
        return GameManager::s_InstanceExists() &&
               GameManager::Instance()->state() == GameState::StartUp;
    };
    // The loop can end because the ad is ready, the start-up is over or 600 steps have passed; the
    // assertions after it accept only the first.
    for (int i = 0; i < 600 && starting() &&
                    !AdmobManager::Instance()->IsInterstitialLoaded(InterstitialType::LOST_FOCUS);
         ++i)
        t.Step();
    ASSERT_TRUE(starting());
    ASSERT_TRUE(AdmobManager::Instance()->IsInterstitialLoaded(InterstitialType::LOST_FOCUS));
    // NORMAL is the screen type that does show the ad during play, which leaves the start-up state
    // as the reason for its absence here.
    ASSERT_EQ(GameManager::Instance()->screenType(), ScreenType::NORMAL);
    t.world.QueueFocus(false);
    t.Step(2);
    t.world.QueueFocus(true);
    t.Step(2);
    EXPECT_TRUE(AdmobManager::Instance()->IsInterstitialLoaded(InterstitialType::LOST_FOCUS))
        << "the lost-focus ad is kept for a return during play";
    // `input` is declared after the world and so destroyed before it; the world must not keep its
    // address.
    t.world.RemoveFrameSystem(&input);
}

TEST(FocusTest, SwitchingAwayMidDragSendsTheBlockHomeWithoutAPlacement) {
    test::PlayScene s;
    Block* block = s.spawner().GetBlock(0);
    // Read before the drag moves the block.
    const engine::Vec3 home = block->originalPosition();
    s.DragTo(0, 3, 3);
    // Focus goes while the block is still held over the board, with no release sent. The 60 steps
    // after the return give it time to travel home.
    s.t.world.QueueFocus(false);
    s.t.Step();
    s.t.world.QueueFocus(true);
    s.t.Step(60);
    EXPECT_EQ(s.manager().placedBlockCount(), 0);
    EXPECT_NEAR(block->transform().position().x, home.x, 1e-4);
    EXPECT_NEAR(block->transform().position().y, home.y, 1e-4);
}

TEST(FocusTest, BackKeyDuringPlayOpensTheRatingUntilThePlayerHasRated) {
    test::PlayScene s;
    s.input.BackKeyReleased();
    s.t.Step(120);
    EXPECT_TRUE(s.manager().m_Rating->isShown());
    EXPECT_FALSE(s.manager().m_MenuBar->isMenuShown());
}

TEST(FocusTest, BackKeyDuringPlayOpensThePauseMenuOnceRated) {
    test::PlayScene s;
    // Set after the scene is built, so the test also needs the rating to be looked up when the key
    // is pressed and not only at start-up.
    s.t.prefs.SetInt("prefs_rated_5_stars", 1);
    s.input.BackKeyReleased();
    s.t.Step(60);
    EXPECT_FALSE(s.manager().m_Rating->isShown());
    EXPECT_TRUE(s.manager().m_MenuBar->isMenuShown());
}

} // namespace
