// The checker of --check against the real play scene: a sound stretch of play passes, and
// each rule, with its fault planted in the scene, stops the run with that rule's name.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "ads/AdmobManager.h"
#include "blocks/Block.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "harness/PlayChecker.h"
#include "platform/core/GameObject.h"
#include "platform/render/Button.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/FakeGameServices.h"
#include "platform/services/Services.h"
#include "remoteconfig/RemoteConfigure.h"
#include "score/ScoreController.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"
#include "support/GameFixture.h"
#include "support/QuickAds.h"
#include "tutorial/TutorialController.h"

namespace {

using namespace Orvo;
using Orvo::app::PlayChecker;

// Steps a world frame by frame with the checker around each frame, as a --check run does.
struct Checked {
    explicit Checked(test::TestWorld& world) : t(world) {}
    test::TestWorld& t;
    PlayChecker checker;
    int64_t frame = 0;
    // Runs up to `frames` frames; `afterTick` runs inside each, after the world's tick and
    // before the checker looks. False once the checker found a broken rule.
    bool Step(int frames = 1, const std::function<void()>& afterTick = nullptr) {
        for (int i = 0; i < frames; ++i) {
            // What the ad's stand-in queued in the last frame comes first; the case's own
            // leaves and returns after it.
            checker.BeforeFrame(frame, t.world.pendingFocus(), queuedByTheGame);
            t.Step();
            queuedByTheGame = t.world.pendingFocus().size();
            if (afterTick)
                afterTick();
            // Input goes on (unless the case has ended it): the settling rule stays out.
            if (!checker.AfterFrame(frame++, t.world, nextInput))
                return false;
        }
        return true;
    }
    std::optional<int64_t> nextInput = 1;
    size_t queuedByTheGame = 0;
    std::string failure() const { return checker.failure(); }
};

engine::Button& ButtonNamed(test::PlayScene& s, const char* name) {
    engine::GameObject* object = s.t.world.Find(name);
    EXPECT_NE(object, nullptr) << name;
    return *object->GetComponent<engine::Button>();
}

// A press that its button no longer answers: the handler is gone, the press still counts.
void PressDead(test::PlayScene& s, const char* name) {
    engine::Button& button = ButtonNamed(s, name);
    button.RemoveAllListeners();
    button.Press();
}

// A finger presses the block of `slot` and holds it with its first element over cell (x, y).
bool TouchDrag(test::PlayScene& s, Checked& c, int slot, int x, int y) {
    const engine::Vec3 finger = s.FingerOver(slot, x, y);
    s.input.FingerDown(
        0, test::PlayScene::ToScreen(s.SlotPosition(slot) - engine::Vec3{0.0f, 0.3f, 0.0f}));
    if (!c.Step(2))
        return false;
    s.input.FingerMove(0, test::PlayScene::ToScreen(finger));
    if (!c.Step(30))
        return false;
    s.input.FingerMove(0, test::PlayScene::ToScreen(finger + engine::Vec3{0.01f, 0.0f, 0.0f}));
    return c.Step(2);
}

TEST(PlayCheckerTest, ASoundStretchOfPlayPasses) {
    test::PlayScene s;
    Checked c{s.t};
    // A held block gliding and resting under the finger, a drop, a drag sent home by a
    // leave, pause and sound pressed, a refused tap: none breaks a rule.
    ASSERT_TRUE(TouchDrag(s, c, 0, 0, 0)) << c.failure();
    s.input.FingerUp(0, test::PlayScene::ToScreen(s.FingerOver(0, 0, 0)));
    ASSERT_TRUE(c.Step(120)) << c.failure();
    ASSERT_EQ(s.manager().placedBlockCount(), 1);
    ASSERT_TRUE(TouchDrag(s, c, 1, 5, 5)) << c.failure();
    s.t.world.QueueFocus(false);
    s.input.Reset();
    ASSERT_TRUE(c.Step(2)) << c.failure();
    s.t.world.QueueFocus(true);
    ASSERT_TRUE(c.Step(60)) << c.failure();
    ButtonNamed(s, "MenuPauseButton").Press();
    ASSERT_TRUE(c.Step(40)) << c.failure();
    ButtonNamed(s, "MenuSoundButton").Press();
    ButtonNamed(s, "MenuPauseButton").Press();
    ASSERT_TRUE(c.Step(60)) << c.failure();
    EXPECT_EQ(s.manager().placedBlockCount(), 1);
}

TEST(PlayCheckerTest, EachPlantedFaultStopsTheRunWithItsRule) {
    struct Case {
        const char* rule;
        // Plants the fault and runs the frames that show it; false once the checker stops.
        std::function<bool(test::PlayScene&, Checked&)> plantAndRun;
    };
    const Case cases[] = {
        {"screens up together",
         [](test::PlayScene& s, Checked& c) {
             // The rating popup over play with the pause menu open.
             ButtonNamed(s, "MenuPauseButton").Press();
             s.manager().m_Rating->Show(GUIRating::ShowBy::BY_GAMEPLAY, nullptr);
             return c.Step(60);
         }},
        {"game over outside a lost game",
         [](test::PlayScene& s, Checked& c) {
             s.manager().guiGameOver()->Show(nullptr);
             return c.Step(2);
         }},
        {"score",
         [](test::PlayScene& s, Checked& c) {
             s.manager().scoreController()->AddScore(7); // points with no placement
             return c.Step(1);
         }},
        {"board shown",
         [](test::PlayScene& s, Checked& c) {
             // A cell shows a colour the model does not hold.
             s.Cell(6, 6).ShowFilled(test::GameFixture::Record(GridElementType::Red));
             return c.Step(1);
         }},
        {"tray shown",
         [](test::PlayScene& s, Checked& c) {
             s.spawner().GetBlock(1)->SetId("Block_10");
             return c.Step(1);
         }},
        {"score shown",
         [](test::PlayScene& s, Checked& c) {
             s.manager().scoreController()->ShowScore(5); // labels ahead of the model
             return c.Step(1);
         }},
        {"tray drawn",
         [](test::PlayScene& s, Checked& c) {
             // A block left over the board with no finger on it.
             s.spawner().GetBlock(2)->transform().SetPosition(s.Cell(3, 2).transform().position());
             return c.Step(3);
         }},
        {"preview left",
         [](test::PlayScene& s, Checked& c) {
             s.Cell(4, 4).Highlight(test::GameFixture::Record(GridElementType::Red));
             return c.Step(2);
         }},
        {"best score",
         [](test::PlayScene&, Checked& c) {
             PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE,
                                PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE) - 1);
             return c.Step(1);
         }},
        {"presses",
         [](test::PlayScene& s, Checked& c) {
             PressDead(s, "MenuPauseButton");
             return c.Step(1);
         }},
        {"presses",
         [](test::PlayScene& s, Checked& c) {
             PressDead(s, "MenuSoundButton");
             return c.Step(1);
         }},
        {"saved game",
         [](test::PlayScene& s, Checked& c) {
             // The game saves on the way out; then its board moves on without a save.
             s.t.world.QueueFocus(false);
             return c.Step(1, [&s] {
                 s.Cell(7, 7).FillWithData(test::GameFixture::Record(GridElementType::Blue));
             });
         }},
        {"tap placed a block",
         [](test::PlayScene& s, Checked& c) {
             // The finger holds still on the block while the block is moved over the board
             // without it; the block is let go and placed in the frame the finger lifts.
             const engine::Vec2 press = test::PlayScene::ToScreen(s.SlotPosition(0));
             s.input.FingerDown(0, press);
             if (!c.Step(2))
                 return false;
             s.manager().MoveBlock(0, s.FingerOver(0, 0, 0));
             if (!c.Step(30))
                 return false;
             s.manager().MoveBlock(0, s.FingerOver(0, 0, 0) + engine::Vec3{0.01f, 0.0f, 0.0f});
             if (!c.Step(1))
                 return false;
             s.manager().UnselectBlock(0, {}, false);
             s.input.FingerUp(0, press);
             return c.Step(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        test::PlayScene s;
        Checked checked{s.t};
        ASSERT_TRUE(checked.Step(2)) << checked.failure();
        EXPECT_FALSE(c.plantAndRun(s, checked));
        EXPECT_NE(checked.failure().find(std::string(": ") + c.rule + ": "), std::string::npos)
            << checked.failure();
    }
}

TEST(PlayCheckerTest, WhatTheGameRightlyDoesWithPressesPasses) {
    struct Case {
        const char* name;
        bool rated;
        // Plays the case; false once the checker stops.
        std::function<bool(test::PlayScene&, Checked&)> play;
    };
    const Case cases[] = {
        {"pause pressed under the leaderboard, which takes the press", false,
         [](test::PlayScene& s, Checked& c) {
             engine::FakeGameServices games;
             engine::Services::Current().gameServices = &games;
             games.showingUI = true;
             ButtonNamed(s, "MenuPauseButton").Press();
             const bool passed = c.Step(2);
             games.showingUI = false;
             const bool after = c.Step(2);
             engine::Services::Current().gameServices = nullptr;
             return passed && after && !s.manager().m_MenuBar->isMenuShown();
         }},
        {"pause and the back key of a player who has rated, in one frame", true,
         [](test::PlayScene& s, Checked& c) {
             // Two presses of pause: the menu opens and closes again.
             s.input.BackKeyReleased();
             ButtonNamed(s, "MenuPauseButton").Press();
             return c.Step(60);
         }},
        {"the menu's leaderboard pressed as the back key closes the menu", true,
         [](test::PlayScene& s, Checked& c) {
             ButtonNamed(s, "MenuPauseButton").Press();
             if (!c.Step(90))
                 return false;
             // The back key closes the menu first; the press finds it closing, and the menu
             // ignores presses while it moves.
             s.input.BackKeyReleased();
             const bool passed =
                 c.Step(1, [&s] { ButtonNamed(s, "MenuLeaderboardButton").Press(); });
             return passed && c.Step(static_cast<int>(PlayChecker::PRESS_WAIT_SECONDS * 60) + 30);
         }},
        {"home's leaderboard pressed, a leave and a return, the home screen gone and back", false,
         [](test::PlayScene& s, Checked& c) {
             // The button's object goes inactive with its screen and comes back with it: its
             // one press stays counted, and is not taken for a new one.
             s.manager().ShowHome();
             if (!c.Step(400))
                 return false;
             ButtonNamed(s, "HomeLeaderboardButton").Press();
             if (!c.Step(60))
                 return false;
             s.t.world.QueueFocus(false);
             if (!c.Step(2))
                 return false;
             s.t.world.QueueFocus(true);
             if (!c.Step(2))
                 return false;
             ButtonNamed(s, "HomePlayButton").Press();
             if (!c.Step(300))
                 return false;
             s.manager().ShowHome();
             return c.Step(static_cast<int>(PlayChecker::PRESS_WAIT_SECONDS * 60) + 200);
         }},
        {"the menu's leaderboard pressed under the leaderboard, which takes the press", false,
         [](test::PlayScene& s, Checked& c) {
             ButtonNamed(s, "MenuPauseButton").Press();
             if (!c.Step(90))
                 return false;
             engine::FakeGameServices games;
             engine::Services::Current().gameServices = &games;
             games.showingUI = true;
             ButtonNamed(s, "MenuLeaderboardButton").Press();
             const bool passed = c.Step(2);
             games.showingUI = false;
             const bool after = c.Step(static_cast<int>(PlayChecker::PRESS_WAIT_SECONDS * 60) + 30);
             engine::Services::Current().gameServices = nullptr;
             return passed && after;
         }},
        {"home's leaderboard pressed as the screen leaves for the rating popup, left up 20 s",
         false,
         [](test::PlayScene& s, Checked& c) {
             // The leaderboard waits for the popup, which shares the screen with no other.
             s.manager().ShowHome();
             if (!c.Step(400))
                 return false;
             ButtonNamed(s, "HomeRateButton").Press();
             ButtonNamed(s, "HomeLeaderboardButton").Press();
             return c.Step(20 * 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PlayScene s;
        PrefsUtils::SetInt(Consts::PREFS_RATED_5_STARS, c.rated ? 1 : 0);
        PrefsUtils::SetInt(Consts::PREFS_HIGH_SCORE, 0); // the leaderboard opens no list
        Checked checked{s.t};
        ASSERT_TRUE(checked.Step(2)) << checked.failure();
        EXPECT_TRUE(c.play(s, checked)) << checked.failure();
    }
}

TEST(PlayCheckerTest, ARunDoesNotEndWhileATouchTheGameLetsGoOfLaterHoldsABlock) {
    // The last input cancels the touch of a held block: the block is let go in the next
    // frame, without touches, and glides home. The run has settled only then.
    test::PlayScene s;
    Checked c{s.t};
    ASSERT_TRUE(TouchDrag(s, c, 1, 4, 4)) << c.failure();
    ASSERT_EQ(s.Cell(4, 4).state(), GridElementState::EMPTY_HIGHLIGHT);
    s.input.FingerCancel(0);
    c.nextInput.reset();
    ASSERT_TRUE(c.Step()) << c.failure();
    EXPECT_FALSE(c.checker.done());
    for (int i = 0; i < 120 && !c.checker.done(); ++i)
        ASSERT_TRUE(c.Step()) << c.failure();
    EXPECT_TRUE(c.checker.done());
    EXPECT_EQ(s.Cell(4, 4).state(), GridElementState::NORMAL);
    EXPECT_FALSE(s.spawner().GetBlock(1)->isMoving());
}

TEST(PlayCheckerTest, ALeaveInTheFrameAReplayHandsPlayBackIsNoLeaveInPlay) {
    // The loss reaches the game at the start of the frame, still in the replay: nothing is
    // saved, and the new game that begins later in the frame is no game left unsaved.
    int frames = 0;
    {
        test::PlayScene s;
        s.manager().Replay();
        for (; frames < 600 && s.manager().state() != GameState::Playing; ++frames)
            s.t.Step();
    }
    test::PlayScene s;
    Checked c{s.t};
    s.manager().Replay();
    ASSERT_TRUE(c.Step(frames - 1)) << c.failure();
    ASSERT_EQ(s.manager().state(), GameState::Replaying);
    s.t.world.QueueFocus(false);
    ASSERT_TRUE(c.Step()) << c.failure();
    ASSERT_EQ(s.manager().state(), GameState::Playing);
    s.t.world.QueueFocus(true);
    EXPECT_TRUE(c.Step(30)) << c.failure();
}

TEST(PlayCheckerTest, ALeaderboardPressThatNeverLeadsToTheLeaderboardIsCaught) {
    test::PlayScene s;
    Checked c{s.t};
    ButtonNamed(s, "MenuPauseButton").Press();
    ASSERT_TRUE(c.Step(90)) << c.failure();
    ASSERT_TRUE(s.manager().m_MenuBar->isMenuShown());
    PressDead(s, "MenuLeaderboardButton");
    EXPECT_FALSE(c.Step(static_cast<int>(PlayChecker::PRESS_WAIT_SECONDS * 60) + 30));
    EXPECT_NE(c.failure().find("presses: a leaderboard button"), std::string::npos) << c.failure();
}

TEST(PlayCheckerTest, ScoresStoredDuringTheStartUpAreCaughtInPlayAndAtExit) {
    for (bool atExit : {false, true}) {
        SCOPED_TRACE(atExit ? "at exit" : "in play");
        test::TestWorld t;
        engine::InputSystem input;
        engine::SoundBank::LoadAll();
        t.prefs.SetInt("prefs_shown_tutorial", 1);
        t.prefs.SetInt(Consts::PREFS_HIGH_SCORE, 700);
        t.prefs.SetInt(Consts::PREFS_LAST_SCORE, 300);
        t.world.AddFrameSystem(&input);
        app::RegisterScenes(t.world);
        t.world.LoadSceneNow("GamePlay");
        Checked c{t};
        ASSERT_TRUE(c.Step(3)) << c.failure();
        // The last score stored over before the start-up has read it.
        t.prefs.SetInt(Consts::PREFS_LAST_SCORE, 0);
        if (atExit) {
            EXPECT_FALSE(c.checker.AtExit(c.frame));
        } else {
            EXPECT_FALSE(c.Step(1));
        }
        EXPECT_NE(c.failure().find("scores stored before they were read"), std::string::npos)
            << c.failure();
        t.world.RemoveFrameSystem(&input);
    }
}

TEST(PlayCheckerTest, ARandomTrayRightAfterTheTutorialsFirstTrayIsCaught) {
    test::TestWorld t;
    engine::InputSystem input;
    engine::SoundBank::LoadAll();
    t.world.AddFrameSystem(&input);
    app::RegisterScenes(t.world);
    t.world.LoadSceneNow("GamePlay");
    Checked c{t};
    auto playing = [] {
        return GameManager::s_InstanceExists() &&
               GameManager::Instance()->state() == GameState::Playing;
    };
    for (int i = 0; i < 1200 && !playing(); ++i)
        ASSERT_TRUE(c.Step()) << c.failure();
    GameManager& gm = *GameManager::Instance();
    ASSERT_NE(gm.currentTutorialData(), nullptr);
    // The tutorial is ended after its first tray and a tray is dealt at random.
    TutorialController& tutorial = *gm.tutorialController();
    while (tutorial.GetTutorial()) {
    }
    gm.HandleTutorial();
    PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA, "");
    gm.spawner()->LoadSavedBlocks();
    EXPECT_FALSE(c.Step(2));
    EXPECT_NE(c.failure().find("spawn count"), std::string::npos) << c.failure();
    t.world.RemoveFrameSystem(&input);
}

// The play scene with an ad network whose ads fill at once, past the start-up's ad.
struct AdScene {
    engine::DesktopAds ads{test::QuickAds()};
    bool installed = [this] {
        engine::Services::Current().ads = &ads;
        return true;
    }();
    test::PlayScene s;
    Checked c{s.t};

    static bool Showing() { return AdmobManager::Instance()->IsInterstitialShowing(); }
    // Until the ad on screen has closed (the stand-in closes it after 3 s) and the others
    // have loaded again.
    bool WaitClosed() {
        for (int i = 0; i < 600 && Showing(); ++i)
            if (!c.Step())
                return false;
        return c.Step(60);
    }
    bool Leave(int away) {
        s.t.world.QueueFocus(false);
        if (!c.Step(away))
            return false;
        s.t.world.QueueFocus(true);
        return c.Step(1);
    }
};

TEST(PlayCheckerTest, FullScreenAdsNeedAnOccasionOfTheirOwn) {
    {
        SCOPED_TRACE("an ordinary return shows one lost-focus ad");
        AdScene a;
        ASSERT_TRUE(a.WaitClosed()) << a.c.failure();
        ASSERT_TRUE(a.Leave(5)) << a.c.failure();
        EXPECT_TRUE(AdScene::Showing());
        EXPECT_TRUE(a.WaitClosed()) << a.c.failure();
    }
    {
        SCOPED_TRACE("a leave and a return in the frame after an ad closed");
        AdScene a;
        for (int i = 0; i < 600 && AdScene::Showing(); ++i)
            ASSERT_TRUE(a.c.Step()) << a.c.failure();
        ASSERT_TRUE(a.Leave(0)) << a.c.failure();
        EXPECT_TRUE(AdScene::Showing());
        EXPECT_TRUE(a.WaitClosed()) << a.c.failure();
    }
    {
        SCOPED_TRACE("a return and another leave in one frame: the ad comes at the return");
        AdScene a;
        ASSERT_TRUE(a.WaitClosed()) << a.c.failure();
        a.s.t.world.QueueFocus(false);
        a.s.t.world.QueueFocus(true);
        a.s.t.world.QueueFocus(false);
        ASSERT_TRUE(a.c.Step()) << a.c.failure();
        EXPECT_TRUE(AdScene::Showing());
        // Back under the ad: the same ad stays up until it closes, and none follows it.
        a.s.t.world.QueueFocus(true);
        EXPECT_TRUE(a.c.Step(30)) << a.c.failure();
        EXPECT_TRUE(AdScene::Showing());
        EXPECT_TRUE(a.WaitClosed()) << a.c.failure();
        EXPECT_TRUE(a.c.Step(120)) << a.c.failure();
        EXPECT_FALSE(AdScene::Showing());
    }
    {
        SCOPED_TRACE("two leaves take two returns; the ad comes at the second");
        AdScene a;
        ASSERT_TRUE(a.WaitClosed()) << a.c.failure();
        for (bool focus : {false, false, true}) {
            a.s.t.world.QueueFocus(focus);
            ASSERT_TRUE(a.c.Step(5)) << a.c.failure();
        }
        EXPECT_FALSE(AdScene::Showing());
        // Back, and away again under the ad in the same frame.
        a.s.t.world.QueueFocus(true);
        a.s.t.world.QueueFocus(false);
        ASSERT_TRUE(a.c.Step()) << a.c.failure();
        EXPECT_TRUE(AdScene::Showing());
        a.s.t.world.QueueFocus(true);
        EXPECT_TRUE(a.WaitClosed()) << a.c.failure();
    }
    {
        SCOPED_TRACE("a lost-focus ad with no return");
        AdScene a;
        ASSERT_TRUE(a.WaitClosed()) << a.c.failure();
        AdmobManager::Instance()->ShowInterstitial(InterstitialType::LOST_FOCUS);
        EXPECT_FALSE(a.c.Step(2));
        EXPECT_NE(a.c.failure().find("interstitials: a lost-focus ad"), std::string::npos)
            << a.c.failure();
    }
    {
        SCOPED_TRACE("an ad at once after another closed, asked for before it closed");
        AdScene a;
        ASSERT_TRUE(a.WaitClosed()) << a.c.failure();
        ASSERT_TRUE(a.Leave(5)) << a.c.failure();
        ASSERT_TRUE(AdScene::Showing());
        PressDead(a.s, "MenuHomeButton");
        bool wasShowing = true;
        const bool passed = a.c.Step(600, [&] {
            if (wasShowing && !AdScene::Showing())
                AdmobManager::Instance()->ShowInterstitial(InterstitialType::PRESSED_BUTTON_HOME);
            wasShowing = AdScene::Showing();
        });
        EXPECT_FALSE(passed);
        EXPECT_NE(a.c.failure().find("ms after another closed"), std::string::npos)
            << a.c.failure();
    }
}

} // namespace
