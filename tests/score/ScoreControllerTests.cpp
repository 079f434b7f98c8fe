// The score: the line bonus table, points of one placement, and what is stored when a game
// is lost, replayed or the app loses focus.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/Consts.h"
#include "platform/core/GameObject.h"
#include "platform/render/ui/Text.h"
#include "score/ScoreController.h"
#include "support/TestWorld.h"

namespace {

using Orvo::Consts;
using Orvo::ScoreController;

struct ScoreTest : ::testing::Test {
    // The labels are attached before a test calls the controller, which writes the scores into
    // them.
    ScoreTest() {
        score = t.world.CreateGameObject("Score")->AddComponent<ScoreController>();
        current = t.world.CreateUIObject("Current")->AddComponent<engine::ui::Text>();
        high = t.world.CreateUIObject("High")->AddComponent<engine::ui::Text>();
        score->m_CurrentScoreText = current;
        score->m_HighScoreText = high;
    }

    // Declared first because the constructor body creates the objects in this world; the raw
    // pointers below do not own them.
    test::TestWorld t;
    ScoreController* score = nullptr;
    engine::ui::Text* current = nullptr;
    engine::ui::Text* high = nullptr;
};

// Up to five lines the bonus is 5 x n x (n + 1), so four lines give 5 x 4 x 5 = 100. Six and seven
// lines give 40 each: 240 and 280.
TEST(ScoreTableTest, LineScoreByNumberOfCompletedLines) {
    const std::vector<int> expected = {0, 10, 30, 60, 100, 150, 240, 280};
    for (int n = 0; n < static_cast<int>(expected.size()); ++n)
        EXPECT_EQ(ScoreController::GetScoreByBrokenRowColCount(n), expected[static_cast<size_t>(n)])
            << n;
}

TEST_F(ScoreTest, FourElementsAndTwoLinesScoreThirtyFourOnTopOfTheStoredGame) {
    t.prefs.SetInt(Consts::PREFS_LAST_SCORE, 100);
    t.prefs.SetInt(Consts::PREFS_HIGH_SCORE, 120);
    score->LoadSavedData();
    // 100 stored + 4 for the elements + 30 for two lines = 134, which also passes the stored high
    // score of 120.
    score->AddScore(4);
    score->AddScoreText(2, {0, 0, 0}, Orvo::GridElementType::Blue);
    EXPECT_EQ(score->currentScore(), 134);
    EXPECT_EQ(score->highScore(), 134);
    EXPECT_EQ(current->text, "134");
    EXPECT_EQ(high->text, "134");
}

TEST_F(ScoreTest, LostGameStoresZeroAndTheHighScoreAndKeepsTheLabels) {
    score->LoadSavedData();
    score->AddScore(50);
    score->HandleLose();
    // The score drops to 0 at once, but the label keeps showing 50 until Reset, so the player can
    // still read the result. The fallback -1 tells a stored 0 from a missing key.
    EXPECT_EQ(score->currentScore(), 0);
    EXPECT_EQ(t.prefs.GetInt(Consts::PREFS_LAST_SCORE, -1), 0);
    EXPECT_EQ(t.prefs.GetInt(Consts::PREFS_HIGH_SCORE, -1), 50);
    EXPECT_GE(t.prefs.SaveCount(), 1);
    EXPECT_EQ(current->text, "50");

    score->Reset();
    EXPECT_EQ(score->currentScore(), 0);
    EXPECT_EQ(current->text, "0");
    EXPECT_EQ(high->text, "50");
    EXPECT_EQ(t.prefs.GetInt(Consts::PREFS_LAST_SCORE, -1), 0);
}

TEST_F(ScoreTest, FocusLossStoresBothScores) {
    score->LoadSavedData();
    score->AddScore(7);
    score->AddScoreText(1, {0, 0, 0}, Orvo::GridElementType::Red);
    // Counted after the points are added, so a save made earlier cannot satisfy the check. The
    // score is 7 + 10 for one line = 17.
    const int saves = t.prefs.SaveCount();
    t.world.QueueFocus(false);
    t.Step();
    EXPECT_EQ(t.prefs.GetInt(Consts::PREFS_LAST_SCORE, -1), 17);
    EXPECT_EQ(t.prefs.GetInt(Consts::PREFS_HIGH_SCORE, -1), 17);
    EXPECT_GT(t.prefs.SaveCount(), saves);
    t.world.QueueFocus(true);
    // A marker that differs from the score: if regaining focus stored the scores again, the 3
    // would turn back into 17.
    t.prefs.SetInt(Consts::PREFS_LAST_SCORE, 3);
    t.Step();
    EXPECT_EQ(t.prefs.GetInt(Consts::PREFS_LAST_SCORE, -1), 3);
}

} // namespace

namespace {

// A lost game is a new best when it beat the best stored before it: a focus loss that stored
// the game's own score on the way, or a restart in between, does not take that away; the next
// game must beat the new best.
TEST_F(ScoreTest, LostGameIsANewBestOnlyWhenItBeatTheBestBeforeIt) {
    t.prefs.SetInt(Consts::PREFS_HIGH_SCORE, 100);
    score->LoadSavedData();
    score->AddScore(90);
    score->HandleLose();
    EXPECT_FALSE(score->lostGameWasBest()) << "90 is below the best of 100";

    score->Reset();
    score->AddScore(101);
    t.world.QueueFocus(false);
    t.Step();
    EXPECT_EQ(t.prefs.GetInt(Consts::PREFS_HIGH_SCORE, -1), 101);
    score->AddScore(1);
    score->HandleLose();
    EXPECT_TRUE(score->lostGameWasBest());

    score->Reset();
    score->AddScore(102);
    score->HandleLose();
    EXPECT_FALSE(score->lostGameWasBest()) << "equal to the best is no new best";

    // A game resumed after a restart, its points stored at the focus loss before it.
    t.prefs.SetInt(Consts::PREFS_LAST_SCORE, 150);
    t.prefs.SetInt(Consts::PREFS_HIGH_SCORE, 150);
    score->LoadSavedData();
    score->AddScore(3);
    score->HandleLose();
    EXPECT_TRUE(score->lostGameWasBest());
}

} // namespace
