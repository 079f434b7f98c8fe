// Lose, replay and the way home: ending a lost game, starting a fresh one, and sliding the
// board out of view and back when a screen covers it.
#include <algorithm>
#include <memory>

#include "ads/AdmobManager.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "game/GameManager.h"
#include "input/PlayerInput.h"
#include "leaderboard/LeaderboardManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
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
    const GUIHome* home = m_Home.Get();
    if (home && home->animating())
        return true;
    if (const GUIGameOver* gameOver = m_GameOver.Get()) {
        if (gameOver->animating())
            return true;
        if (const GUIQuit* quit = gameOver->m_QuitPopup.Get(); quit && quit->animating())
            return true;
    }
    const GUIRating* rating = m_Rating.Get();
    if (rating && rating->animating())
        return true;
    // The board away with no screen over it yet: one screen has gone and the next (or the
    // board) is about to come, as when the home screen has hidden and the board not yet
    // begun to slide back.
    if (m_BoardHidden && !(home && home->isShowing()) &&
        !(m_GameOver.Get() && m_GameOver->isShowing()) && !(rating && rating->isShown()))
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

bool GameManager::HoldWhileUnderWay(HeldPress press) {
    if (!FlowUnderWay())
        return false;
    // The leaderboard may come over any screen: it is kept apart, so that no later press
    // takes its place.
    if (press == HeldPress::MenuLeaderboard || press == HeldPress::HomeLeaderboard ||
        press == HeldPress::GameOverLeaderboard)
        m_LeaderboardHeld = true;
    else
        m_HeldPress = press;
    return true;
}

void GameManager::SettleFlow() {
    if (FlowUnderWay()) {
        if (AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing())
            m_FlowHadAd = true;
        return;
    }
    const HeldPress press = m_HeldPress;
    m_HeldPress = HeldPress::None;
    RunHeldPress(press);
    // Then the leaderboard, over whatever screen now stands, once that screen is at rest; a
    // popup shares the screen with no other, so it waits until the popup has closed.
    if (m_LeaderboardHeld && !FlowUnderWay() && !PopupUp()) {
        m_LeaderboardHeld = false;
        LeaderboardManager::Instance()->ShowLeaderboard();
    }
    // A held press that started a flow of its own: the ad that came due waits for it too.
    if (FlowUnderWay())
        return;
    if (m_LostFocusAdDue && !m_FlowHadAd && m_FocusAway == 0)
        AdmobManager::Instance()->ShowInterstitial(InterstitialType::LOST_FOCUS);
    m_LostFocusAdDue = false;
    m_FlowHadAd = false;
}

void GameManager::RunHeldPress(HeldPress press) {
    // Each press is carried out only on the screen it was made on; a flow that lost the game
    // or put another screen up drops it. (Replay and home act only in play by themselves.)
    const bool inPlay = m_State == GameState::Playing && !m_BoardHidden;
    switch (press) {
    case HeldPress::MenuReplay:
        Replay();
        break;
    case HeldPress::MenuHome:
        ShowHome();
        break;
    case HeldPress::BackKey:
        if (inPlay)
            BackKeyInPlay();
        break;
    default: // none, and the leaderboard's presses, which are kept apart
        break;
    }
}

bool GameManager::PopupUp() const {
    const GUIRating* rating = m_Rating.Get();
    if (rating && rating->isShown())
        return true;
    const GUIGameOver* gameOver = m_GameOver.Get();
    const GUIQuit* quit = gameOver ? gameOver->m_QuitPopup.Get() : nullptr;
    return quit && quit->isShown();
}

// Only the state changes here. The next Update sees Lose and calls LoseGame, which needs the task
// to be Idle before it starts the sequence.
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
    if (m_State != GameState::Playing || HoldWhileUnderWay(HeldPress::MenuReplay))
        return;
    StartSequence(DoReplay());
}

engine::Sequence GameManager::DoReplay() {
    m_State = GameState::Replaying;
    // A block held as the replay begins goes with the old tray: so does its preview.
    ClearDragPreview();
    m_DraggedIndex = -1;
    m_DraggedMoved = false;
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
    // reports back: play (and a save) begins only once the board is empty, and the tutorial's
    // first board is filled only then.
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
    if (m_State != GameState::Playing || HoldWhileUnderWay(HeldPress::MenuHome))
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
        engine::Tweens::LocalMoveX(grid->transform(), BoardAwayX(), duration)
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
