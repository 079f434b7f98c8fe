// Lose, replay and the way home: ending a lost game, starting a fresh one, and sliding the
// board out of view and back when a screen covers it.
#include <memory>

#include "ads/AdmobManager.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "game/GameManager.h"
#include "input/PlayerInput.h"
#include "leaderboard/LeaderboardManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/seq/SeqWaits.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"
#include "score/ScoreController.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"
#include "sound/SoundManager.h"
#include "tutorial/TutorialController.h"

namespace Orvo {

GameManager::FlowScope::FlowScope(GameManager& gm) : m_Owner(&gm) {
    ++gm.m_RunningFlows;
}

GameManager::FlowScope::~FlowScope() {
    if (GameManager* gm = m_Owner.Get())
        --gm->m_RunningFlows;
}

bool GameManager::FlowUnderWay() const {
    if (m_State == GameState::StartUp || m_State == GameState::Replaying)
        return true;
    // A placement, with the tutorial's next step that it starts at its end.
    if (m_PlacingBlock && m_State == GameState::Playing)
        return true;
    if (m_RunningFlows > 0 || engine::Time::time() < m_BoardSlideUntil)
        return true;
    if (const GUIHome* home = m_Home.Get(); home && home->animating())
        return true;
    if (const GUIGameOver* gameOver = m_GameOver.Get()) {
        if (gameOver->animating())
            return true;
        if (const GUIQuit* quit = gameOver->m_QuitPopup.Get(); quit && quit->animating())
            return true;
    }
    if (const GUIRating* rating = m_Rating.Get(); rating && rating->animating())
        return true;
    if (AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing())
        return true;
    // The leaderboard from the moment it is asked for (signing in, posting the score) to
    // the moment its list closes.
    if (LeaderboardManager::s_InstanceExists() && LeaderboardManager::Instance()->showing())
        return true;
    const engine::GameServices* gs = engine::Services::Current().gameServices;
    return gs && gs->IsShowingUI();
}

bool GameManager::IgnorePressWhileUnderWay() {
    if (!FlowUnderWay())
        return false;
    // The press is felt (the button's click) but starts nothing.
    SoundManager::Instance()->PlayClick();
    return true;
}

bool GameManager::HoldWhileUnderWay(HeldCommand command) {
    if (!FlowUnderWay())
        return false;
    // Only a placement on the board in view ends in a state where the menu's command still
    // means what the player asked for; any other flow changes the screen under it.
    if (m_PlacingBlock && m_State == GameState::Playing && !m_BoardHidden)
        m_HeldCommand = command;
    return true;
}

void GameManager::RunHeldCommand() {
    if (m_HeldCommand == HeldCommand::None || FlowUnderWay())
        return;
    const HeldCommand command = m_HeldCommand;
    m_HeldCommand = HeldCommand::None;
    // A placement that ended in a lost game (or anything that hid the board) drops it.
    if (m_State != GameState::Playing || m_BoardHidden)
        return;
    if (command == HeldCommand::Replay)
        Replay();
    else
        ShowHome();
}

void GameManager::Lose() {
    m_State = GameState::Lose;
    m_TaskState = TaskState::Idle;
}

void GameManager::LoseGame() {
    if (m_TaskState == TaskState::Idle)
        StartSequence(DoLoseGame());
}

engine::Sequence GameManager::DoLoseGame() {
    const FlowScope flow(*this);
    m_HeldCommand = HeldCommand::None;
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
    if (m_State != GameState::Playing || HoldWhileUnderWay(HeldCommand::Replay))
        return;
    StartSequence(DoReplay());
}

engine::Sequence GameManager::DoReplay() {
    m_State = GameState::Replaying;
    // A replay in the middle of the tutorial starts the tutorial again from its first step.
    const bool restartTutorial = m_CurrentTutorialData != nullptr;
    if (restartTutorial) {
        m_CurrentTutorialData = nullptr;
        if (TutorialController* tutorial = m_Tutorial.Get())
            tutorial->Configure();
    }
    if (BlockSpawner* spawner = m_Spawner.Get())
        spawner->Reset();
    if (ScoreController* score = m_Score.Get())
        score->Reset();
    if (Board* board = m_Board.Get())
        co_await engine::WaitForCallback([board](auto done) { board->Replay(std::move(done)); });
    // The last cells' clean-up (0.3 s from their start) is still emptying them when the board
    // reports back; the tutorial's first board is filled only after it.
    if (restartTutorial)
        co_await engine::WaitSeconds(0.3);
    co_await ReplayTail(restartTutorial);
}

engine::Sequence GameManager::ReplayTail(bool restartTutorial) {
    SoundManager::Instance()->PlayBackground();
    if (PlayerInput* input = m_Input.Get())
        input->EnableTouch(true);
    m_PlacedBlockCount = 0;
    m_CanPlaceBlock = true;
    m_PlacingBlock = false;
    if (restartTutorial) {
        HandleTutorial();
    } else if (BlockSpawner* spawner = m_Spawner.Get()) {
        spawner->LoadSavedBlocks();
        spawner->ShowBlocks();
    }
    m_State = GameState::Playing;
    m_TaskState = TaskState::Idle;
    co_return;
}

void GameManager::ReplayAfterGameOver() {
    // Only from the game-over screen at rest: never twice, nor under a full-screen ad.
    if (m_State != GameState::Lose || FlowUnderWay())
        return;
    StartSequence(DoReplayAfterGameOver());
}

engine::Sequence GameManager::DoReplayAfterGameOver() {
    const FlowScope flow(*this);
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
    co_await ReplayTail(false);
}

void GameManager::ShowHome() {
    if (m_State != GameState::Playing || HoldWhileUnderWay(HeldCommand::Home))
        return;
    StartSequence(DoShowHome());
}

engine::Sequence GameManager::DoShowHome() {
    const FlowScope flow(*this);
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
    m_BoardHidden = true;
    m_BoardSlideUntil = engine::Time::time() + duration;
    if (MenuBar* menu = m_MenuBar.Get())
        menu->Hide(duration);
    if (BlockSpawner* spawner = m_Spawner.Get())
        spawner->Hide(duration);
    if (engine::GameObject* grid = m_GridTrans.Get())
        engine::Tweens::LocalMoveX(grid->transform(), 15.0f, duration)
            .SetEase(engine::Ease::InBack);
}

void GameManager::ShowBoard(float duration) {
    if (PlayerInput* input = m_Input.Get())
        input->EnableTouch(true);
    m_BoardHidden = false;
    m_BoardSlideUntil = engine::Time::time() + duration;
    if (MenuBar* menu = m_MenuBar.Get())
        menu->Show(duration);
    if (BlockSpawner* spawner = m_Spawner.Get())
        spawner->Show(duration);
    if (engine::GameObject* grid = m_GridTrans.Get()) {
        grid->transform().localPosition = {-15.0f, 0.0f, 0.0f};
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
    if (FlowUnderWay())
        return;
    StartSequence(DoShowRatingInBoard());
}

engine::Sequence GameManager::DoShowRatingInBoard() {
    const FlowScope flow(*this);
    HideBoard(0.5f);
    co_await engine::WaitSeconds(0.5);
    ShowRating(GUIRatingShowBy::BY_GAMEPLAY);
}

} // namespace Orvo
