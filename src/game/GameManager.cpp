// The game manager's creation, per-frame dispatch and start-up sequence.
#include "game/GameManager.h"

#include <memory>

#include "ads/AdmobManager.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "foundation/LogEvents.h"
#include "foundation/Logger.h"
#include "game/GameManagerFacade.h"
#include "input/PlayerInput.h"
#include "leaderboard/LeaderboardManager.h"
#include "notifications/NotificationController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/seq/SeqWaits.h"
#include "score/ScoreController.h"
#include "screens/GUILoading.h"
#include "screens/MenuBar.h"
#include "sound/SoundManager.h"
#include "tutorial/TutorialController.h"

namespace Orvo {
namespace {

// Sets the game manager up, takes the game from StartUp to Playing and dispatches each frame.
// Awake hooks the drop preview into the world and requests the first interstitial; Update then
// starts DoStartUp, which suspends until the board and the tray have reported back, brings in the
// tutorial or the saved game, and gives the ad a limited time to load. m_State picks the sequence
// Update starts, and m_TaskState keeps it from being started again while it runs. ReleaseFields
// takes the hook out and clears the references.
float CameraAspect() {
    if (const engine::Camera* camera = engine::Camera::Main())
        return camera->aspect();
    return engine::Screen::aspect();
}

} // namespace

// The world was given the address of m_DropPreview, a member of this object, so it has to be taken
// out before the object goes. The flag skips this for an instance whose Awake returned early and
// added nothing.
void GameManager::ReleaseFields() {
    if (m_DropPreviewAdded) {
        world().RemoveFrameSystem(&m_DropPreview);
        m_DropPreviewAdded = false;
    }
    m_Board.Reset();
    m_Spawner.Reset();
    m_Input.Reset();
    m_Loading.Reset();
    m_Tutorial.Reset();
    m_Score.Reset();
    m_MenuBar.Reset();
    m_Home.Reset();
    m_GameOver.Reset();
    m_Rating.Reset();
    m_GridTrans.Reset();
    m_GridElementTypeConfigures = nullptr;
    m_ScoreColorConfigures = nullptr;
    m_EffectPlaneTransform.Reset();
    m_CheckingElements.clear();
    m_WillBreakElements.clear();
    m_CurrentTutorialData = nullptr;
}

void GameManager::Awake() {
    Singleton<GameManager>::Awake();
    GameManagerFacade::Provide();
    if (!IsRegisteredInstance())
        return;
    m_State = GameState::StartUp;
    m_TaskState = TaskState::Idle;
    // The placement lists never hold more than the board, so they never grow during play.
    for (auto* list : {&m_CheckingElements, &m_WillBreakElements})
        list->reserve(Board::GRID_SIZE * Board::GRID_SIZE);
    m_DropPreview.owner = this;
    world().AddFrameSystem(&m_DropPreview);
    m_DropPreviewAdded = true;
    engine::Time::SetTargetFrameRate(60);
    float aspect = CameraAspect();
    // The width is fixed at 720 and the height follows from the aspect (width over height), cut to
    // whole pixels: 0.5625 gives 1280, 0.5 gives 1440.
    engine::Screen::SetResolution(720, static_cast<int>(720.0f / aspect), true);
    InitFacebook();
    AdmobManager::Instance()->Configure();
    // Requested this early so that it can load during the start-up; DoStartUp waits for it and
    // shows it.
    AdmobManager::Instance()->RequestInterstitial(InterstitialType::FIRST_ENTER_IN_GAME);
}

void GameManager::OnEnable() {
    if (m_EnabledOnce)
        return;
    m_EnabledOnce = true;
    if (Board* b = m_Board.Get()) {
        // An aspect of 0.5625 lifts the board by 0.75; exactly 0.5, or narrower, leaves it at 0.
        float y = CameraAspect() > 0.5f ? 0.75f : 0.0f;
        b->transform().localPosition = {0.0f, y, 0.0f};
    }
}

// DoLoseGame leaves m_TaskState at Running, so the lose sequence starts once although the state
// stays Lose over many frames, until ReplayTail resets both.
void GameManager::Update() {
    if (m_State == GameState::Lose)
        LoseGame();
    else if (m_State == GameState::StartUp)
        StartUp();
    SettleFlow();
    HandleLoopForUserResting();
    HandleEscapePressed();
}

void GameManager::StartUp() {
    if (m_TaskState == TaskState::Idle)
        StartSequence(DoStartUp());
}

engine::Sequence GameManager::DoStartUp() {
    m_TaskState = TaskState::Running;
    GUILoading* loading = m_Loading.Get();
    if (loading) {
        loading->Show();
        loading->UpdateProgress(10, 0.5f, nullptr);
    }
    LogEvents::Log(LogEvents::OPEN_APP);
    PreLoadAds();
    if (MenuBar* menu = m_MenuBar.Get())
        menu->Configure();
    m_PlacedBlockCount = 0;

    // Completion flags are shared with the callbacks, which may outlive this sequence.
    auto boardConfigured = std::make_shared<bool>(false);
    auto spawnerConfigured = std::make_shared<bool>(false);
    if (Board* b = m_Board.Get())
        b->Configure([boardConfigured] { *boardConfigured = true; });
    else
        *boardConfigured = true;
    if (BlockSpawner* s = m_Spawner.Get())
        s->Configure([spawnerConfigured] { *spawnerConfigured = true; });
    else
        *spawnerConfigured = true;
    // A missing board or spawner has set its flag already, so only callbacks still to come hold
    // the start-up here.
    while (!*boardConfigured || !*spawnerConfigured)
        co_await engine::NextFrame{};

    // Fetched again after the wait, since ReleaseFields may have cleared the reference while the
    // sequence was suspended.
    if ((loading = m_Loading.Get()))
        loading->UpdateProgress(80, 0.5f, nullptr);
    if (PlayerInput* input = m_Input.Get())
        input->Configure();
    m_CheckingElements.clear();
    m_CheckingElements.reserve(16);
    m_WillBreakElements.clear();
    m_WillBreakElements.reserve(64);
    m_BrokenLines = 0;
    if (ScoreController* score = m_Score.Get())
        score->LoadSavedData();
    if (TutorialController* tutorial = m_Tutorial.Get())
        tutorial->Configure();
    HandleTutorial();
    if (m_CurrentTutorialData) {
        // The tutorial starts again from its first step, so the points of steps played in an
        // earlier run go too.
        if (ScoreController* score = m_Score.Get())
            score->Reset();
    } else {
        // The saved cells and blocks both have to be in place before the space check below, which
        // would otherwise judge an empty board or tray.
        if (Board* b = m_Board.Get())
            b->LoadBoardData();
        if (BlockSpawner* s = m_Spawner.Get()) {
            s->LoadSavedBlocks();
            s->ShowBlocks();
        }
    }
    CheckAvailableSpaceForBlocks();

    // Ends at whichever comes first: an ad loaded at 3 s lets the start-up go on at 3 s, and one
    // that fails to load holds it no later than 7 s on the engine's clock, not 7 s from here.
    while (!AdmobManager::Instance()->IsInterstitialLoaded(InterstitialType::FIRST_ENTER_IN_GAME) &&
           engine::Time::time() < 7.0f)
        co_await engine::NextFrame{};

    InitFirebase();
    LeaderboardManager::Instance()->Configure();
    NotificationController::Instance()->SetupNotificationsWithDelay(15.0f);

    if ((loading = m_Loading.Get()))
        co_await engine::WaitForCallback(
            [loading](auto done) { loading->UpdateProgress(100, 1.0f, std::move(done)); });
    co_await engine::WaitSeconds(0.5);

    if ((loading = m_Loading.Get()))
        loading->Hide();
    AdmobManager::Instance()->RequestBanner();
    AdmobManager::Instance()->ShowInterstitial(InterstitialType::FIRST_ENTER_IN_GAME);
    SoundManager::Instance()->PlayBackground();
    // Set last because FlowUnderWay counts the whole StartUp state as a flow: from here on held
    // presses can be carried out.
    m_State = GameState::Playing;
    m_TaskState = TaskState::Idle;
}

} // namespace Orvo
