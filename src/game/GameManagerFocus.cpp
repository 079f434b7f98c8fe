// Focus changes, the back key, and the start of the outside services.
#include "ads/AdmobManager.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "input/PlayerInput.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/services/Facebook.h"
#include "platform/services/Firebase.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"
#include "remoteconfig/RemoteConfigure.h"
#include "screens/GUIHome.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"

namespace Orvo {

void GameManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        // The app can be away for more than one reason at once (an interstitial up, then the
        // window minimised); it is back only when every one of them has returned.
        ++m_FocusAway;
        if (m_State == GameState::StartUp)
            m_LeftDuringStartUp = true;
        if (m_State == GameState::Playing)
            SaveGameInProgress();
        return;
    }
    Logger::d({"OnApplicationFocus: ", hasFocus, " screenType: ", ToString(m_ScreenType)});
    if (m_FocusAway > 0 && --m_FocusAway > 0)
        return; // still away: the window came back under an interstitial, say
    // An interstitial shown in this frame or the last takes the focus only a frame later: a
    // return before then finds the ad still on screen. That is no return from the ad (which
    // would reload the ad on screen and end it); the ad's own close is.
    if (AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing())
        return;
    const bool leftDuringStartUp = m_LeftDuringStartUp;
    m_LeftDuringStartUp = false;
    if (m_ScreenType == ScreenType::SHOWING_ADS) {
        PreLoadAds();
        m_ScreenType = ScreenType::NORMAL;
    } else if (m_ScreenType != ScreenType::NORMAL || m_State == GameState::StartUp ||
               leftDuringStartUp) {
        m_ScreenType = ScreenType::NORMAL;
    } else if (FlowUnderWay()) {
        // A return in the middle of a flow (a placement, the grey-out, a slide) shows its ad
        // once the flow has settled, not on top of it.
        m_LostFocusAdDue = !m_FlowHadAd;
    } else {
        AdmobManager::Instance()->ShowInterstitial(InterstitialType::LOST_FOCUS);
    }
    if (m_State == GameState::Playing) {
        MoveBackAllBlocks();
        // Touches come back only where they were taken: not under a screen, nor while a
        // placement glides or a tutorial step has yet to offer its block.
        const bool placementHoldsTouch =
            m_PlacingBlock && (m_PlacingSlot >= 0 || m_CurrentTutorialData);
        if (PlayerInput* input = m_Input.Get(); input && !m_BoardHidden && !placementHoldsTouch)
            input->EnableTouch(true);
    }
}

void GameManager::OnKeyboardFocusLost() {
    // Another window in front: the window may never come back (a kill, a power cut), so the
    // game is saved as on a leave, but no return follows and no ad is owed.
    if (m_State == GameState::Playing)
        SaveGameInProgress();
}

void GameManager::SaveGameInProgress() {
    if (Board* board = m_Board.Get())
        board->SaveBoardData();
    if (BlockSpawner* spawner = m_Spawner.Get())
        spawner->SaveBlocks();
}

void GameManager::HandleEscapePressed() {
    // A full-screen ad, or a screen of the game services (the leaderboard), takes the back
    // key itself.
    if (AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing())
        return;
    if (const engine::GameServices* gs = engine::Services::Current().gameServices;
        gs && gs->IsShowingUI())
        return;
    if (!engine::Input::backKeyUp() || m_State != GameState::Playing || m_CurrentTutorialData)
        return;
    if (GUIHome* home = m_Home.Get(); home && home->isShowing())
        return;
    // Once rated the back key is the pause button, which always works; before, it opens the
    // rating popup, which waits until a flow under way has settled.
    if (PrefsUtils::GetInt(Consts::PREFS_RATED_5_STARS, 0) != 1 &&
        HoldWhileUnderWay(HeldPress::BackKey))
        return;
    BackKeyInPlay();
}

void GameManager::BackKeyInPlay() {
    if (PrefsUtils::GetInt(Consts::PREFS_RATED_5_STARS, 0) == 1) {
        if (MenuBar* menu = m_MenuBar.Get())
            menu->PressedPause();
    } else if (GUIRating* rating = m_Rating.Get();
               rating && rating->state() == GUIRating::State::HIDING) {
        ShowRatingInBoard();
    }
}

void GameManager::HandleLoopForUserResting() {
    float now = engine::Time::time();
    // The field holds a clock reading, not a duration. With the last touch at 20 s, a frame at
    // 200.1 s is past the limit and the count starts again from there.
    if (now - m_UserRestingTime > 180.0f)
        m_UserRestingTime = now;
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        if (engine::Input::GetTouch(i).fingerId == 0 &&
            engine::Input::GetTouch(i).phase == engine::TouchPhase::Began)
            m_UserRestingTime = now;
}

// An ad that is already loaded is not requested again, so this can be called at start-up, after a
// loss and after each ad.
void GameManager::PreLoadAds() {
    AdmobManager* ads = AdmobManager::Instance();
    for (InterstitialType type : {InterstitialType::GAME_OVER, InterstitialType::LOST_FOCUS,
                                  InterstitialType::PRESSED_BUTTON_HOME})
        if (!ads->IsInterstitialLoaded(type))
            ads->RequestInterstitial(type);
}

void GameManager::InitFirebase() {
    engine::Firebase* firebase = engine::Services::Current().firebase;
    if (!firebase)
        return;
    // The check answers later, perhaps after the manager has gone. The reference lets the callback
    // notice that and stop, which a plain this could not.
    engine::Ref<GameManager> self(this);
    firebase->CheckAndFixDependencies([self](engine::DependencyStatus status) {
        if (!self)
            return;
        // Any other status is only logged: m_FirebaseInitialized stays false, remote configuration
        // is not started and the game runs on.
        if (status == engine::DependencyStatus::Available) {
            Logger::d("Firebase ready to use");
            self->m_FirebaseInitialized = true;
            RemoteConfigure::Instance()->Initialize();
        } else {
            std::string message = std::string("Could not resolve all Firebase dependencies: ") +
                                  engine::ToString(status);
            Logger::e(message);
            engine::Log::Error("Exception: " + message);
        }
    });
}

void GameManager::InitFacebook() {
    engine::Facebook* facebook = engine::Services::Current().facebook;
    if (!facebook)
        return;
    if (facebook->IsInitialized()) {
        facebook->ActivateApp();
        return;
    }
    // Activation waits for initialisation to finish. The callback holds the service pointer and
    // not the manager, so it does not depend on the manager's lifetime.
    facebook->Init([facebook] { facebook->ActivateApp(); });
}

} // namespace Orvo
