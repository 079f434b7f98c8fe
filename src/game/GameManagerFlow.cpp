// Lose, replay and the way home: ending a lost game, starting a fresh one, and sliding the
// board out of view and back when a screen covers it.
#include <algorithm>
#include <memory>

#include "ads/AdmobManager.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "game/GameManager.h"
#include "input/PlayerInput.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/seq/SeqWaits.h"
#include "platform/tween/Tweens.h"
#include "score/ScoreController.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"
#include "sound/SoundManager.h"

namespace {

// How far to the side the board waits while a screen covers it: 15 units, or more on a
// screen wider than a phone, so that no edge of it peeks out beside the screen's panel.
float BoardAwayX() {
    constexpr float PHONE = 15.0f;
    // Half the board with its frame, and a margin.
    constexpr float BOARD_REACH = 4.22f + 0.5f;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return PHONE;
    return std::max(PHONE, camera->orthographicSize * camera->aspect() + BOARD_REACH);
}

} // namespace

namespace Orvo {

void GameManager::Lose() {
    m_State = GameState::Lose;
    m_TaskState = TaskState::Idle;
}

void GameManager::LoseGame() {
    if (m_TaskState == TaskState::Idle)
        StartSequence(DoLoseGame());
}

engine::Sequence GameManager::DoLoseGame() {
    m_TaskState = TaskState::Running;
    SoundManager::Instance()->PauseBackground();
    SoundManager::Instance()->PlayLose();
    if (ScoreController* score = m_Score.Get())
        losingScore = score->currentScore();
    MoveBackAllBlocks();
    if (ScoreController* score = m_Score.Get())
        score->HandleLose();
    if (BlockSpawner* spawner = m_Spawner.Get())
        spawner->HandleLose();

    if (Board* board = m_Board.Get())
        co_await engine::WaitForCallback(
            [board](auto done) { board->HandleLose(std::move(done)); });

    PreLoadAds();
    AdmobManager::Instance()->ShowInterstitial(InterstitialType::GAME_OVER);
    HideBoard(0.5f);
    co_await engine::WaitSeconds(0.5);
    if (GUIGameOver* gameOver = m_GameOver.Get())
        gameOver->Show(nullptr);
}

void GameManager::Replay() {
    // Only a game in play can be replayed from the menu; a lost game greys out first and
    // is replayed from the game-over screen.
    if (m_State != GameState::Playing)
        return;
    StartSequence(DoReplay());
}

engine::Sequence GameManager::DoReplay() {
    m_State = GameState::Replaying;
    if (BlockSpawner* spawner = m_Spawner.Get())
        spawner->Reset();
    if (ScoreController* score = m_Score.Get())
        score->Reset();
    if (Board* board = m_Board.Get())
        co_await engine::WaitForCallback([board](auto done) { board->Replay(std::move(done)); });
    co_await ReplayTail();
}

engine::Sequence GameManager::ReplayTail() {
    SoundManager::Instance()->PlayBackground();
    if (PlayerInput* input = m_Input.Get())
        input->EnableTouch(true);
    m_PlacedBlockCount = 0;
    m_CanPlaceBlock = true;
    m_PlacingBlock = false;
    if (BlockSpawner* spawner = m_Spawner.Get()) {
        spawner->LoadSavedBlocks();
        spawner->ShowBlocks();
    }
    m_State = GameState::Playing;
    m_TaskState = TaskState::Idle;
    co_return;
}

void GameManager::ReplayAfterGameOver() {
    StartSequence(DoReplayAfterGameOver());
}

engine::Sequence GameManager::DoReplayAfterGameOver() {
    CleanBoard();
    if (BlockSpawner* spawner = m_Spawner.Get())
        spawner->Reset();
    if (ScoreController* score = m_Score.Get())
        score->Reset();
    if (GUIGameOver* gameOver = m_GameOver.Get())
        co_await engine::WaitForCallback(
            [gameOver](auto done) { gameOver->Hide(std::move(done)); });
    ShowBoard(0.5f);
    co_await engine::WaitSeconds(0.5);
    co_await ReplayTail();
}

void GameManager::ShowHome() {
    if (m_State == GameState::Playing)
        StartSequence(DoShowHome());
}

engine::Sequence GameManager::DoShowHome() {
    AdmobManager::Instance()->ShowInterstitial(InterstitialType::PRESSED_BUTTON_HOME);
    HideBoard(0.5f);
    co_await engine::WaitSeconds(0.5);
    if (GUIHome* home = m_Home.Get())
        home->Show(nullptr);
}

void GameManager::HideBoard(float duration) {
    if (PlayerInput* input = m_Input.Get()) {
        input->EnableEventSystem(true);
        input->EnableTouch(false);
    }
    MoveBackAllBlocks();
    if (MenuBar* menu = m_MenuBar.Get())
        menu->Hide(duration);
    if (BlockSpawner* spawner = m_Spawner.Get())
        spawner->Hide(duration);
    if (engine::GameObject* grid = m_GridTrans.Get())
        engine::Tweens::LocalMoveX(grid->transform(), BoardAwayX(), duration)
            .SetEase(engine::Ease::InBack);
}

void GameManager::ShowBoard(float duration) {
    if (PlayerInput* input = m_Input.Get())
        input->EnableTouch(true);
    if (MenuBar* menu = m_MenuBar.Get())
        menu->Show(duration);
    if (BlockSpawner* spawner = m_Spawner.Get())
        spawner->Show(duration);
    if (engine::GameObject* grid = m_GridTrans.Get()) {
        grid->transform().localPosition = {-BoardAwayX(), 0.0f, 0.0f};
        engine::Tweens::LocalMoveX(grid->transform(), 0.0f, duration)
            .SetEase(engine::Ease::OutBack);
    }
}

void GameManager::CleanBoard() {
    if (Board* board = m_Board.Get())
        board->ResetAllElements();
}

void GameManager::ShowRating(GUIRatingShowBy showBy) {
    if (GUIRating* rating = m_Rating.Get())
        rating->Show(showBy, nullptr);
}

void GameManager::ShowRatingInBoard() {
    StartSequence(DoShowRatingInBoard());
}

engine::Sequence GameManager::DoShowRatingInBoard() {
    HideBoard(0.5f);
    co_await engine::WaitSeconds(0.5);
    ShowRating(GUIRatingShowBy::BY_GAMEPLAY);
}

} // namespace Orvo
