// The home screen in the play scene: the way home and back (its buttons are
// ScreenButtonsTests.cpp's, with the game-over screen's).
#include <gtest/gtest.h>

#include "blocks/Block.h"
#include "input/PlayerInput.h"
#include "leaderboard/LeaderboardManager.h"
#include "score/ScoreController.h"
#include "screens/ScreensScene.h"

namespace {

using Orvo::GameState;
using Orvo::ScreenType;

// Slot order is kept and an empty slot gives an empty string, so the list has three entries
// whatever was used up, and two lists match only if each slot holds the same block id.
std::vector<std::string> TrayIds(test::PlayScene& s) {
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(s.spawner().GetBlock(i) ? s.spawner().GetBlock(i)->Id() : "");
    return ids;
}

TEST(HomeTest, TheBoardSlidesOutHomeShowsTheGameAndResumeBringsItBackAsItWas) {
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    test::PlayScene& s = scene.s;
    s.t.prefs.SetInt("prefs_high_score", 4321);
    s.manager().scoreController()->LoadSavedData();
    s.Drop(0, 3, 3);
    s.Settle();
    // This cell is written directly, not through a drop, so the board data taken below holds more
    // than the drop alone left.
    s.Cell(6, 1).FillWithData(test::GameFixture::Record(Orvo::GridElementType::Green));
    const int score = s.manager().scoreController()->currentScore();
    // A reset score would be 0 too, so the comparison after the return proves something only with
    // points on the board.
    ASSERT_GT(score, 0);
    const std::string board = s.board().GetBoardData();
    const std::vector<std::string> tray = TrayIds(s);
    scene.ReadyAnalytics();

    s.manager().ShowHome();
    scene.Wait(0.4);
    EXPECT_GT(scene.GridX(), 2.0f) << "the board slides out to the right";
    EXPECT_FALSE(scene.home->isShowing()) << "home comes once the board is away";
    scene.Wait(0.15);
    EXPECT_FLOAT_EQ(scene.GridX(), 15.0f);
    ASSERT_TRUE(scene.home->isShowing());
    EXPECT_EQ(test::ScreensScene::TextOf(scene.home->m_CurrentScoreText), std::to_string(score));
    EXPECT_EQ(test::ScreensScene::TextOf(scene.home->m_HighscoreText), "4321");
    EXPECT_NE(scene.Moment("Show_Popup_Home").event, "");

    // The show lasts 1.8 + 0.2 * 2 + 0.1 = 2.3 s; play is ignored until then.
    const int clicks = scene.Clicks();
    EXPECT_TRUE(scene.Click("HomePlayButton"));
    // Home was not up at 0.4 s, so its show is at most 0.15 s old here. Begun at 0.5 s, it stands
    // at 2.25 s after this wait and at 2.35 s after the next, on either side of the 2.3 s end.
    scene.Wait(2.2);
    EXPECT_TRUE(scene.home->animating());
    EXPECT_EQ(scene.Clicks(), clicks) << "ignored while the show runs";
    scene.Wait(0.1);
    EXPECT_FALSE(scene.home->animating());
    EXPECT_FLOAT_EQ(scene.home->m_ButtonTransArray.back()->transform().localScale.x, 1.0f);

    ASSERT_TRUE(scene.Click("HomePlayButton"));
    const test::EventMoment resume = scene.Moment("Button_replay_home");
    EXPECT_EQ(resume.clicks, clicks + 1) << "the click comes first";
    EXPECT_FALSE(resume.homeAnimating) << "the event comes before the hide starts";
    EXPECT_TRUE(scene.home->animating());
    // The hide ends between 1.9 s and 2.1 s after the press; the 0.6 s that follow let the board
    // slide back to x 0.
    scene.Wait(1.9);
    EXPECT_TRUE(scene.home->isShowing()) << "the background is still sliding out";
    scene.Wait(0.2);
    EXPECT_FALSE(scene.home->isShowing());
    scene.Wait(0.6);
    EXPECT_FLOAT_EQ(scene.GridX(), 0.0f);
    EXPECT_EQ(s.manager().state(), GameState::Playing);
    EXPECT_EQ(s.board().GetBoardData(), board);
    EXPECT_EQ(TrayIds(s), tray);
    EXPECT_EQ(s.manager().scoreController()->currentScore(), score);
    EXPECT_TRUE(s.manager().m_Input->canTouch());
}

} // namespace
