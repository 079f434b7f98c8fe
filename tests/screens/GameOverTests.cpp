// The game-over screen in the play scene: the lost game's score, the replay, the quit popup
// on the back key and the slides of its timelines (its buttons are ScreenButtonsTests.cpp's,
// with the home screen's).
#include <gtest/gtest.h>

#include <string>

#include "board/GridElement.h"
#include "leaderboard/LeaderboardManager.h"
#include "platform/core/GameObject.h"
#include "score/ScoreController.h"
#include "screens/ScreensScene.h"
#include "sound/SoundManager.h"

namespace {

using Orvo::GameState;
using Orvo::ScreenType;

// Counts the cells of the 8 by 8 board that hold type data, so 0 means an empty board and 64 a
// full one.
int FilledCells(test::PlayScene& s) {
    int filled = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            filled += s.Cell(x, y).typeData() ? 1 : 0;
    return filled;
}

// Walks one game from its loss to the next start: the texts of the screen, the buttons during and
// after the show, then the replay until the new game can be played.
TEST(GameOverTest, ALostGameShowsItsScoreAndTheHighScoreAndReplayBringsAFreshBoard) {
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    test::PlayScene& s = scene.s;
    // The preference has to be written before LoadSavedData reads it. At 5000 it stays far above
    // this game's score, so the same high score is expected on the screen and after the replay.
    s.t.prefs.SetInt("prefs_high_score", 5000);
    s.manager().scoreController()->LoadSavedData();
    s.manager().scoreController()->AddScore(120);
    // Analytics must be ready before the game is lost, because the show event checked further down
    // is sent while the screen opens.
    scene.ReadyAnalytics();
    scene.LoseGame();
    ASSERT_TRUE(scene.gameOver->isShowing());
    EXPECT_EQ(s.manager().state(), GameState::Lose);
    EXPECT_EQ(s.manager().scoreController()->currentScore(), 0) << "the score is already reset";
    // The text keeps the score at the loss, one point above the 120 added by hand, although the
    // controller itself is already back at 0.
    EXPECT_EQ(test::ScreensScene::TextOf(scene.gameOver->m_CurrentScoreText), "121");
    EXPECT_EQ(test::ScreensScene::TextOf(scene.gameOver->m_HighscoreText), "5000");
    EXPECT_NE(scene.Moment("show_popup_game_over").event, "");

    // Replay and rating wait for the show to end (2.3 s with three buttons).
    scene.Wait(1.0);
    // The buttons can be pressed during the show, so Click returns true, but the screen ignores
    // them: 0.5 s later neither the click count nor the state has changed.
    const int clicks = scene.Clicks();
    EXPECT_TRUE(scene.Click("GameOverReplayButton"));
    EXPECT_TRUE(scene.Click("GameOverRateButton"));
    scene.Wait(0.5);
    EXPECT_EQ(scene.Clicks(), clicks);
    EXPECT_EQ(s.manager().state(), GameState::Lose);
    // 1.0 + 0.5 + 1.0 = 2.5 s after the loss, just past the 2.3 s of the show, so the same button
    // now works.
    scene.Wait(1.0);
    ASSERT_FALSE(scene.gameOver->animating());

    // With the trace emptied, trace[0] is the first event the press sends. Its recorded values
    // show the order: the click is already counted, the hide is not yet running.
    scene.trace.clear();
    ASSERT_TRUE(scene.Click("GameOverReplayButton"));
    ASSERT_FALSE(scene.trace.empty());
    EXPECT_EQ(scene.trace[0].event, "Button_replay");
    EXPECT_EQ(scene.trace[0].clicks, clicks + 1);
    EXPECT_FALSE(scene.trace[0].gameOverAnimating) << "the event comes before the replay";
    // Read without a step in between, so the cells must be emptied in the button's own call and
    // not at the end of the hide.
    EXPECT_EQ(FilledCells(s), 0) << "the board is cleaned at once, out of view";
    // The hide is over within 2.1 s; the 0.6 s after it are for the board to slide back to x = 0
    // and the state to become Playing.
    scene.Wait(2.1);
    EXPECT_FALSE(scene.gameOver->isShowing());
    scene.Wait(0.6);
    EXPECT_EQ(s.manager().state(), GameState::Playing);
    EXPECT_FLOAT_EQ(scene.GridX(), 0.0f);
    EXPECT_EQ(s.manager().scoreController()->currentScore(), 0);
    EXPECT_EQ(s.manager().scoreController()->highScore(), 5000);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(s.spawner().GetBlock(i), nullptr);
}

// A lost game above the best stored before it gets the "New best!" badge, which pops in with
// the cheer once the score panels have arrived (1.6 s into the show); a game at or below that
// best gets neither.
TEST(GameOverTest, ANewBestPopsItsBadgeWithTheCheerAndNothingElseDoes) {
    struct Case {
        int stored, points;
        bool best;
    };
    for (const Case& c : {Case{100, 150, true}, Case{5000, 120, false}, Case{121, 120, false}}) {
        SCOPED_TRACE("best " + std::to_string(c.stored) + ", game " + std::to_string(c.points + 1));
        engine::FakeGameServices services;
        test::ScreensScene scene(services);
        test::PlayScene& s = scene.s;
        s.t.prefs.SetInt("prefs_high_score", c.stored);
        s.manager().scoreController()->LoadSavedData();
        s.manager().scoreController()->AddScore(c.points);
        const Orvo::SoundManager& sound = *Orvo::SoundManager::Instance();
        const int cheers = sound.playCount("praise_3");
        scene.LoseGame(); // the drop adds one point
        ASSERT_TRUE(scene.gameOver->isShowing());
        const engine::GameObject* badge = scene.gameOver->m_NewBestBadge.Get();
        ASSERT_NE(badge, nullptr);
        scene.Wait(1.4);
        EXPECT_EQ(sound.playCount("praise_3"), cheers) << "no cheer before the panels arrive";
        scene.Wait(1.0);
        EXPECT_EQ(sound.playCount("praise_3"), cheers + (c.best ? 1 : 0));
        EXPECT_EQ(badge->activeInHierarchy(), c.best);
        if (c.best) {
            EXPECT_FLOAT_EQ(badge->transform().localScale.x, 1.0f) << "the badge has popped in";
        }
        EXPECT_EQ(scene.gameOver->showsNewBest(), c.best);
    }
}

TEST(GameOverTest, TheBackKeyOpensAndClosesTheQuitPopupButNotUnderAServiceScreen) {
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    // The popup's state changes only when a slide has ended, so each check waits 1.1 s for the
    // slide or looks on purpose before its end.
    GUIQuit& quit = *scene.gameOver->m_QuitPopup;
    test::PlayScene& s = scene.s;

    s.input.BackKeyReleased();
    scene.Wait(0.5);
    EXPECT_EQ(quit.state(), GUIQuit::State::HIDING) << "nothing while no game is lost";
    EXPECT_FALSE(quit.isShown());

    scene.LoseGame();
    ASSERT_TRUE(scene.gameOver->isShowing());
    // Lets the 2.3 s show finish before the back key is tried.
    scene.Wait(2.4);
    s.input.BackKeyReleased();
    scene.Wait(1.1);
    EXPECT_EQ(quit.state(), GUIQuit::State::SHOWING);
    s.input.BackKeyReleased();
    scene.Wait(1.1);
    EXPECT_EQ(quit.state(), GUIQuit::State::HIDING);

    // Two presses while it slides in: the second starts the show again, it is still HIDING.
    s.input.BackKeyReleased();
    scene.Wait(0.3);
    s.input.BackKeyReleased();
    // This is 0.8 s after the first press and 0.5 s after the second. The next check, 1.1 s after
    // the second, finds the popup shown; had the second press closed it, it would still be HIDING
    // there.
    scene.Wait(0.5);
    EXPECT_EQ(quit.state(), GUIQuit::State::HIDING);
    scene.Wait(0.6);
    EXPECT_EQ(quit.state(), GUIQuit::State::SHOWING);
    s.input.BackKeyReleased();
    scene.Wait(1.1);
    ASSERT_EQ(quit.state(), GUIQuit::State::HIDING);

    // A screen of the game services takes the back key for itself.
    services.showingUI = true;
    s.input.BackKeyReleased();
    // The wait is as long as a full slide. HIDING right after the press would prove nothing, since
    // a popup sliding in reports it too.
    scene.Wait(1.1);
    EXPECT_EQ(quit.state(), GUIQuit::State::HIDING);
    EXPECT_FALSE(quit.isShown());
}

// The title and background move only vertically in, the score panels only horizontally; on
// the way out every panel goes to its waiting place.
TEST(GameOverTest, ShowSlidesAlongOneAxisAndHideAlongBoth) {
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    GUIGameOver& screen = *scene.gameOver;
    GUIMovementItem* vertical[] = {screen.m_TitleTrans.Get(), screen.m_BackgroundTrans.Get()};
    GUIMovementItem* horizontal[] = {screen.m_HighscoreTrans.Get(),
                                     screen.m_CurrentScoreTrans.Get()};
    // Both axes get an offset so that a move along the wrong one shows. From an original of (0, 0)
    // the waiting place is (70, 900); the show must end at (70, 0) and the hide at (70, 900).
    for (GUIMovementItem* item : vertical)
        item->m_TargetAnchorPosition = item->m_OriginalAnchorPosition + engine::Vec2{70, 900};
    // The mirror case: from an original of (0, 0) the panel waits at (1300, -40) and the show must
    // end at (0, -40), with only x changed.
    for (GUIMovementItem* item : horizontal)
        item->m_TargetAnchorPosition = item->m_OriginalAnchorPosition + engine::Vec2{1300, -40};

    screen.Show(nullptr);
    scene.Wait(2.4);
    for (GUIMovementItem* item : vertical)
        EXPECT_EQ(item->rectTrans()->anchoredPosition,
                  (engine::Vec2{item->targetAnchorPosition().x, item->originalAnchorPosition().y}));
    for (GUIMovementItem* item : horizontal)
        EXPECT_EQ(item->rectTrans()->anchoredPosition,
                  (engine::Vec2{item->originalAnchorPosition().x, item->targetAnchorPosition().y}));

    screen.Hide(nullptr);
    scene.Wait(2.1);
    EXPECT_FALSE(screen.isShowing());
    for (GUIMovementItem* item : vertical)
        EXPECT_EQ(item->rectTrans()->anchoredPosition, item->targetAnchorPosition());
    for (GUIMovementItem* item : horizontal)
        EXPECT_EQ(item->rectTrans()->anchoredPosition, item->targetAnchorPosition());
}

} // namespace
