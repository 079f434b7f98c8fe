// A game that survives: the loss and its grey-out, the replays, and what is saved when focus
// is lost in the middle of a placement (the model, which has taken the placement already).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "score/ScoreController.h"
#include "screens/GUIGameOver.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

namespace {

using namespace Orvo;

// Filled everywhere but cells (x, y) with (x + 3y) % 4 == 0: every row and column keeps two
// free cells and no two free cells touch, so only a single cell fits and nothing breaks.
void FillAlmostAll(test::PlayScene& s) {
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if ((x + 3 * y) % 4 != 0)
                s.Cell(x, y).FillWithData(test::GameFixture::Record(GridElementType::Blue));
}

std::string Saved(test::PlayScene& s, const char* key) {
    return s.t.prefs.GetString(key, "?");
}

TEST(LoseTest, LosingGreysTheBoardClearsEverySavedTraceAndShowsTheScoreReached) {
    test::PlayScene s;
    s.t.prefs.SetInt("prefs_high_score", 5000);
    s.manager().scoreController()->LoadSavedData();
    s.manager().scoreController()->AddScore(120);
    FillAlmostAll(s);
    s.spawner().ChangeBlock(0, "Block_1", GridElementType::Red);
    s.spawner().ChangeBlock(1, "Block_9", GridElementType::Green);
    s.spawner().ChangeBlock(2, "Block_9", GridElementType::Pink);
    s.t.prefs.SetString("prefs_board_saved_data", R"({"grid":[{"coordX":1,"coordY":1,"type":2}]})");
    s.t.Step(30);

    s.Drop(0, 0, 0); // (0, 0) is free and completes nothing
    for (int i = 0; i < 120 && s.manager().state() != GameState::Lose; ++i)
        s.t.Step();
    EXPECT_EQ(s.manager().state(), GameState::Lose);
    s.t.Step(2); // the lose sequence starts in the next frame
    EXPECT_EQ(s.manager().taskState(), TaskState::Running);
    EXPECT_EQ(Saved(s, "prefs_block_saved_data"), "");
    EXPECT_EQ(Saved(s, "prefs_board_saved_data"), "") << "no stale board during the grey-out";
    EXPECT_EQ(s.t.prefs.GetInt("prefs_last_score", -1), 0);

    // 48 + 1 filled cells, 0.05 s each: about 2.45 s of grey-out, then the board slides away.
    int filled = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            filled += s.Cell(x, y).typeData() ? 1 : 0;
    EXPECT_EQ(filled, 49);
    s.t.Step(static_cast<int>(filled * 0.05 * 60) - 6);
    EXPECT_FALSE(s.manager().guiGameOver()->isShowing()) << "still greying";
    s.t.Step(12 + 30 + 6);
    EXPECT_TRUE(s.manager().guiGameOver()->isShowing());
    EXPECT_EQ(s.manager().losingScore, 121);
    EXPECT_EQ(s.t.prefs.GetInt("prefs_high_score", 0), 5000);
    EXPECT_EQ(Saved(s, "prefs_board_saved_data"), "");

    // Switching away on the game-over screen saves no game (the scores are stored as always).
    s.t.world.QueueFocus(false);
    s.t.Step();
    EXPECT_EQ(Saved(s, "prefs_board_saved_data"), "");
    EXPECT_EQ(Saved(s, "prefs_block_saved_data"), "");
    s.t.world.QueueFocus(true);
    s.t.Step();

    s.manager().Replay();
    EXPECT_EQ(s.manager().state(), GameState::Lose) << "the menu's replay does not cut into a loss";
    // The return showed the lost-focus ad; the game-over screen's replay acts once it closes.
    for (int i = 0; i < 1200 && s.manager().FlowUnderWay(); ++i)
        s.t.Step();
    s.manager().ReplayAfterGameOver();
    for (int i = 0; i < 600 && s.manager().state() != GameState::Playing; ++i)
        s.t.Step();
    EXPECT_EQ(s.manager().state(), GameState::Playing);
    EXPECT_EQ(s.manager().scoreController()->currentScore(), 0);
    EXPECT_EQ(s.spawner().spawnedCount(), 3);
}

TEST(ReplayTest, OneReplayFromTwoPressesCleansEveryCellWithFifteenSpinsAndDealsAFreshTray) {
    test::PlayScene s;
    s.t.prefs.SetInt("prefs_high_score", 10);
    s.manager().scoreController()->LoadSavedData();
    for (int x = 0; x < 8; ++x)
        s.Cell(x, 2).FillWithData(test::GameFixture::Record(GridElementType::Cyan));
    s.Cell(7, 7).FillWithData(test::GameFixture::Record(GridElementType::Red));
    s.manager().scoreController()->AddScore(400); // a new best, never saved by a focus loss
    const int spinsBefore = SoundManager::Instance()->playCount("spin");

    s.manager().Replay();
    s.manager().Replay();
    EXPECT_EQ(s.manager().state(), GameState::Replaying);
    s.t.Step(15 * 6 + 60);
    EXPECT_EQ(s.manager().state(), GameState::Playing);
    EXPECT_EQ(SoundManager::Instance()->playCount("spin") - spinsBefore, 15);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(s.Cell(x, y).typeData(), nullptr);
            EXPECT_FLOAT_EQ(s.Cell(x, y).transform().localScale.x, 1.0f);
        }
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(s.spawner().GetBlock(i), nullptr);
    EXPECT_EQ(s.spawner().spawnedCount(), 3);
    EXPECT_EQ(s.manager().scoreController()->highScore(), 400)
        << "a replay keeps the best score the player has seen";
    EXPECT_EQ(s.t.prefs.GetInt("prefs_high_score", 0), 400);
    EXPECT_EQ(Saved(s, "prefs_board_saved_data"), "");
}

TEST(FocusSaveTest, FocusLostMidPlacementSavesItsOutcome) {
    test::PlayScene s;
    // Row 0 lacks (0, 0) and (1, 0): a two-cell block there completes it.
    for (int x = 2; x < 8; ++x)
        s.Cell(x, 0).FillWithData(test::GameFixture::Record(GridElementType::Blue));
    s.Cell(4, 4).FillWithData(test::GameFixture::Record(GridElementType::Pink));
    s.spawner().ChangeBlock(0, "Block_11_2", GridElementType::Red);
    s.t.Step(30);
    const int before = s.manager().scoreController()->currentScore();

    s.Drop(0, 0, 0);
    ASSERT_TRUE(s.manager().placingBlock());
    s.t.Step(3); // the block is still gliding onto its cells
    s.t.world.QueueFocus(false);
    s.t.Step();

    nlohmann::json board = nlohmann::json::parse(Saved(s, "prefs_board_saved_data"));
    ASSERT_EQ(board["grid"].size(), 1u) << board.dump();
    EXPECT_EQ(board["grid"][0]["coordX"], 4) << "the completed row is saved empty";
    nlohmann::json tray = nlohmann::json::parse(Saved(s, "prefs_block_saved_data"));
    EXPECT_EQ(tray["blocks"][0]["id"], "") << "the placed block is not saved in its slot";
    EXPECT_EQ(s.t.prefs.GetInt("prefs_last_score", 0), before + 2 + 10)
        << "every point of the placement is saved";

    // Coming back mid-placement sends the other blocks home but lets the placement end.
    s.t.world.QueueFocus(true);
    s.Settle();
    EXPECT_FALSE(s.manager().placingBlock());
    EXPECT_EQ(s.manager().scoreController()->currentScore(), before + 12)
        << "the live game goes on as before";
    EXPECT_EQ(s.Cell(0, 0).typeData(), nullptr);
}

TEST(FocusSaveTest, FocusLostWhileTheTraysLastBlockLandsSavesTheNewTrayTheGameDrew) {
    test::PlayScene s;
    s.spawner().ChangeBlock(0, "Block_1", GridElementType::Red);
    s.spawner().DespawnBlock(1);
    s.spawner().DespawnBlock(2);
    s.t.Step(30);
    const int spawned = s.spawner().spawnedCount();

    s.Drop(0, 3, 3);
    ASSERT_TRUE(s.manager().placingBlock());
    s.t.Step(3); // gliding: the tray on screen still shows the placed block alone
    ASSERT_NE(s.spawner().GetBlock(0), nullptr);
    ASSERT_EQ(s.spawner().GetBlock(1), nullptr);
    s.t.world.QueueFocus(false);
    s.t.Step();

    // The new tray is the model's already: saved as it will be offered, with its count.
    nlohmann::json tray = nlohmann::json::parse(Saved(s, "prefs_block_saved_data"));
    EXPECT_EQ(tray["spawnedCount"], spawned + 3);
    s.t.world.QueueFocus(true);
    s.Settle();
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(s.spawner().GetBlock(i), nullptr) << i;
        EXPECT_EQ(tray["blocks"][static_cast<size_t>(i)]["id"], s.spawner().GetBlock(i)->Id());
        EXPECT_EQ(tray["blocks"][static_cast<size_t>(i)]["type"],
                  static_cast<int>(s.spawner().GetBlock(i)->typeData()->type));
    }
    nlohmann::json board = nlohmann::json::parse(Saved(s, "prefs_board_saved_data"));
    ASSERT_EQ(board["grid"].size(), 1u) << board.dump();
    EXPECT_EQ(board["grid"][0]["coordX"], 3);
}

TEST(FocusSaveTest, OrdinaryFocusLossSavesBoardTrayAndScores) {
    test::PlayScene s;
    s.Cell(3, 3).FillWithData(test::GameFixture::Record(GridElementType::Green));
    s.manager().scoreController()->AddScore(7);
    s.t.world.QueueFocus(false);
    s.t.Step();
    EXPECT_EQ(Saved(s, "prefs_board_saved_data"), s.board().GetBoardData());
    EXPECT_EQ(Saved(s, "prefs_block_saved_data"), s.spawner().GetBlocksData());
    EXPECT_EQ(s.t.prefs.GetInt("prefs_last_score", 0), 7);
}

} // namespace
