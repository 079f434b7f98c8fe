/*
 * Drives the home screen: Show resets the layout, fills in the scores and plays one entrance
 * timeline, and Hide plays the exit and then switches the container off. Play and rate run as
 * sequences that wait for Hide to finish before the screen flow is asked for the board or the
 * rating popup. m_Animating is set by both animations and cleared on completion, and those two
 * buttons are refused while it is set. The leaderboard opens over the screen instead, so it needs
 * no hide.
 */
#include "screens/GUIHome.h"

#include <memory>
#include <string>

#include "foundation/LogEvents.h"
#include "leaderboard/LeaderboardManager.h"
#include "platform/render/ui/RawImage.h"
#include "platform/render/ui/Text.h"
#include "platform/seq/SeqWaits.h"
#include "platform/tween/Tweens.h"
#include "score/ScoreController.h"
#include "screens/GUIMovementItem.h"
#include "screens/GUIRating.h"
#include "screens/OutsideLinks.h"
#include "screens/PromotionTiles.h"
#include "screens/ScreenAnimation.h"
#include "screens/ScreenFlow.h"
#include "sound/SoundManager.h"

namespace {

using namespace ScreenAnimation;

} // namespace

// Also true while a hide is still playing, because the container is switched off only at its end.
bool GUIHome::isShowing() const {
    const engine::GameObject* container = m_Container.Get();
    return container && container->activeInHierarchy();
}

void GUIHome::SetUpTiles() {
    m_TilesShown =
        SetUpPromotionTiles({m_PolicyMovement.Get(), m_PlayButtonMovement.Get(),
                             m_RatingButtonMovement.Get(), m_LeaderboardButtonMovement.Get()},
                            {m_AdsGroup1, m_AdsImage1, m_AdsNameText1, m_ShownAds1},
                            {m_AdsGroup2, m_AdsImage2, m_AdsNameText2, m_ShownAds2});
}

void GUIHome::Show(std::function<void()> onComplete) {
    m_Animating = true;
    SetActive(m_Container, true);
    Place(m_BackgroundTrans.Get(), false);
    Place(m_HighscoreTrans.Get(), false);
    Place(m_CurrentScoreTrans.Get(), false);
    SetUpTiles();
    SetScale(m_ButtonTransArray, engine::Vec3{0.0f, 0.0f, 0.0f});
    Orvo::ScreenFlow* flow = Orvo::ScreenFlow::Current();
    // With no flow or no score controller both texts keep their earlier contents.
    if (Orvo::ScoreController* score = flow ? flow->scoreController() : nullptr) {
        SetNumber(m_HighscoreText, score->highScore());
        SetNumber(m_CurrentScoreText, score->currentScore());
    }

    engine::Timeline timeline = engine::Tweens::NewTimeline();
    Slide(timeline, 0.25f, m_BackgroundTrans.Get(), true, m_OutBackEase);
    Slide(timeline, 1.1f, m_HighscoreTrans.Get(), true, m_OutBackEase);
    Slide(timeline, 1.1f, m_CurrentScoreTrans.Get(), true, m_OutBackEase);
    // The panels start at 0.25 s and 1.1 s; the buttons follow from 1.6 s, one POP_GAP apart, so
    // the second one starts at 1.6 + POP_GAP.
    for (size_t i = 0; i < m_ButtonTransArray.size(); ++i)
        if (engine::GameObject* button = m_ButtonTransArray[i].Get())
            Pop(timeline, 1.6f + POP_GAP * static_cast<float>(i), button, engine::Vec3::One());
    // Holds a Ref because the screen may be destroyed before the timeline ends; onComplete is then
    // dropped with it.
    timeline.OnComplete([self = engine::Ref<GUIHome>(this), onComplete = std::move(onComplete)] {
        if (!self)
            return;
        self->m_Animating = false;
        if (onComplete)
            onComplete();
    });
    LogEvents::Log(LogEvents::SHOW_POPUP_HOME);
}

void GUIHome::Hide(std::function<void()> onComplete) {
    m_Animating = true;
    Place(m_BackgroundTrans.Get(), true);
    Place(m_HighscoreTrans.Get(), true);
    Place(m_CurrentScoreTrans.Get(), true);
    SetScale(m_ButtonTransArray, engine::Vec3::One());

    engine::Timeline timeline = engine::Tweens::NewTimeline();
    const size_t count = m_ButtonTransArray.size();
    // Reverses the pop-in order: with three buttons, index 2 shrinks at 0 s, index 1 one gap later
    // and index 0 after two gaps.
    for (size_t k = 0; k < count; ++k)
        if (engine::GameObject* button = m_ButtonTransArray[count - 1 - k].Get())
            Pop(timeline, POP_GAP * static_cast<float>(k), button, engine::Vec3{0.0f, 0.0f, 0.0f});
    Slide(timeline, 1.0f, m_HighscoreTrans.Get(), false, m_InBackEase);
    Slide(timeline, 1.0f, m_CurrentScoreTrans.Get(), false, m_InBackEase);
    Slide(timeline, 1.5f, m_BackgroundTrans.Get(), false, m_InBackEase);
    timeline.OnComplete([self = engine::Ref<GUIHome>(this), onComplete = std::move(onComplete)] {
        if (!self)
            return;
        // The container goes off and the flag is cleared before onComplete, because that callback
        // lets DoResume or DoOpenRating carry on to the next screen.
        SetActive(self->m_Container, false);
        self->m_Animating = false;
        if (onComplete)
            onComplete();
    });
}

void GUIHome::Resume() {
    // A second press during the hide is refused by m_Animating, so the board is not requested
    // twice.
    if (m_Animating || !isShowing() || Orvo::IgnoredWhileFlowUnderWay())
        return;
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_REPLAY_HOME);
    StartSequence(DoResume());
}

// If the screen is destroyed during the hide, `done` is not called and the board is not shown from
// here.
engine::Sequence GUIHome::DoResume() {
    co_await engine::WaitForCallback([this](auto done) { Hide(std::move(done)); });
    if (Orvo::ScreenFlow* flow = Orvo::ScreenFlow::Current())
        flow->ShowBoard(0.5f);
}

void GUIHome::OpenLeaderboard() {
    // Buttons act only while this screen is up.
    if (!isShowing())
        return;
    // Click and log come before the hold test, so a press that is held still gives its feedback at
    // once.
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_RANK_HOME);
    // Pressed while the screen comes in, the leaderboard opens over it once it is up.
    if (Orvo::HeldWhileFlowUnderWay(Orvo::HeldPress::HomeLeaderboard))
        return;
    Orvo::LeaderboardManager::Instance()->ShowLeaderboard();
}

void GUIHome::OpenRating() {
    if (m_Animating || !isShowing() || Orvo::IgnoredWhileFlowUnderWay())
        return;
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_RATE_HOME);
    StartSequence(DoOpenRating());
}

engine::Sequence GUIHome::DoOpenRating() {
    co_await engine::WaitForCallback([this](auto done) { Hide(std::move(done)); });
    // BY_HOME is the value on which GUIRating::DoClose shows this screen again.
    if (Orvo::ScreenFlow* flow = Orvo::ScreenFlow::Current())
        flow->ShowRating(GUIRatingShowBy::BY_HOME);
}

void GUIHome::OpenPolicy() {
    ScreenLinks::PressPolicy(LogEvents::LINK_POLICY_GAME_HOME);
}

void GUIHome::OpenAds1() {
    ScreenLinks::PressTile(LogEvents::ICON_ADS_GAME_1_HOME, 1);
}

void GUIHome::OpenAds2() {
    ScreenLinks::PressTile(LogEvents::ICON_ADS_GAME_2_HOME, 2);
}

void GUIHome::ReleaseFields() {
    m_Container.Reset();
    m_BackgroundTrans.Reset();
    m_HighscoreTrans.Reset();
    m_HighscoreText.Reset();
    m_CurrentScoreTrans.Reset();
    m_CurrentScoreText.Reset();
    m_PolicyMovement.Reset();
    m_PlayButtonMovement.Reset();
    m_LeaderboardButtonMovement.Reset();
    m_RatingButtonMovement.Reset();
    m_ButtonTransArray.clear();
    m_AdsGroup1.Reset();
    m_AdsGroup2.Reset();
    m_AdsImage1.Reset();
    m_AdsImage2.Reset();
    m_AdsNameText1.Reset();
    m_AdsNameText2.Reset();
    // Lets go of the icon data kept for the tile images released above.
    m_ShownAds1 = {};
    m_ShownAds2 = {};
}
