/*
 * Runs the game-over screen: panels slide in and buttons pop on one timeline per show, and a hide
 * sends the buttons off first and the panels after them before the container goes inactive.
 * m_Animating spans both animations and m_Hiding only the hide; the replay, rating and back-key
 * handlers read one or the other, and each completion callback clears what was set before it runs
 * the caller's continuation. The replay, leaderboard and rating handlers check that the screen
 * takes presses, play the click, log the event and then hand control on.
 */
#include "screens/GUIGameOver.h"

#include <memory>
#include <string>

#include "ads/AdmobManager.h"
#include "foundation/LogEvents.h"
#include "leaderboard/LeaderboardManager.h"
#include "platform/input/Input.h"
#include "platform/render/ui/RawImage.h"
#include "platform/render/ui/Text.h"
#include "platform/seq/SeqWaits.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"
#include "score/ScoreController.h"
#include "screens/GUIMovementItem.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/OutsideLinks.h"
#include "screens/PromotionTiles.h"
#include "screens/ScreenAnimation.h"
#include "screens/ScreenFlow.h"
#include "sound/SoundManager.h"

namespace {

using namespace ScreenAnimation;

// When the new-best badge pops in: as the score panels come to rest, before the buttons.
constexpr float NEW_BEST_AT = 1.6f;

// A screen of the game services is over the game, or on its way (the leaderboard signs in
// and posts the score before its list opens): the back key is its own.
bool VendorScreenUp() {
    if (Orvo::LeaderboardManager::s_InstanceExists() &&
        Orvo::LeaderboardManager::Instance()->showing())
        return true;
    const engine::GameServices* client = engine::Services::Current().gameServices;
    return client && client->IsShowingUI();
}

} // namespace

// Stays true through a hide, because the container goes inactive only when that timeline
// completes. A missing container reads as not showing.
bool GUIGameOver::isShowing() const {
    const engine::GameObject* container = m_Container.Get();
    return container && container->activeInHierarchy();
}

// Runs on every show, so m_TilesShown tells about the latest one and not about whether tiles ever
// appeared.
void GUIGameOver::SetUpTiles() {
    m_TilesShown =
        SetUpPromotionTiles({m_PolicyMovement.Get(), m_PlayButtonMovement.Get(),
                             m_RatingButtonMovement.Get(), m_LeaderboardButtonMovement.Get()},
                            {m_AdsGroup1, m_AdsImage1, m_AdsNameText1, m_ShownAds1},
                            {m_AdsGroup2, m_AdsImage2, m_AdsNameText2, m_ShownAds2});
}

// Puts everything at its starting position first, then fills in the numbers and builds the
// timeline, so the entrance begins from the same layout whatever the last animation left behind.
void GUIGameOver::Show(std::function<void()> onComplete) {
    m_Animating = true;
    m_Hiding = false;
    SetActive(m_Container, true);
    Place(m_TitleTrans.Get(), false);
    Place(m_BackgroundTrans.Get(), false);
    Place(m_HighscoreTrans.Get(), false);
    Place(m_CurrentScoreTrans.Get(), false);
    SetUpTiles();
    SetScale(m_ButtonTransArray, engine::Vec3{0.0f, 0.0f, 0.0f});
    Orvo::ScreenFlow* flow = Orvo::ScreenFlow::Current();
    Orvo::ScoreController* score = flow ? flow->scoreController() : nullptr;
    // Without a score controller the high-score text keeps what it last held, while the lost score
    // falls back to 0 when there is no flow.
    if (score)
        SetNumber(m_HighscoreText, score->highScore());
    SetNumber(m_CurrentScoreText, flow ? flow->losingScore() : 0);
    m_NewBest = score && score->lostGameWasBest();
    SetActive(m_NewBestBadge, m_NewBest);
    // Scaled to zero even when active, since the badge must stay invisible until its pop at
    // NEW_BEST_AT.
    if (engine::GameObject* badge = m_NewBestBadge.Get())
        badge->transform().localScale = engine::Vec3{0.0f, 0.0f, 0.0f};

    engine::Timeline timeline = engine::Tweens::NewTimeline();
    Slide(timeline, 0.0f, m_TitleTrans.Get(), true, m_OutBackEase, Axis::Y);
    Slide(timeline, 0.25f, m_BackgroundTrans.Get(), true, m_OutBackEase, Axis::Y);
    Slide(timeline, 1.1f, m_HighscoreTrans.Get(), true, m_OutBackEase, Axis::X);
    Slide(timeline, 1.1f, m_CurrentScoreTrans.Get(), true, m_OutBackEase, Axis::X);
    // Button i starts at 1.6 + POP_GAP * i seconds, so the third (i = 2) waits two gaps after the
    // first. An unset slot adds no tween, but its gap remains.
    for (size_t i = 0; i < m_ButtonTransArray.size(); ++i)
        if (engine::GameObject* button = m_ButtonTransArray[i].Get())
            Pop(timeline, 1.6f + POP_GAP * static_cast<float>(i), button, engine::Vec3::One());
    // Once the score panels have arrived, the badge pops onto the score with a cheer.
    if (engine::GameObject* badge = m_NewBestBadge.Get(); badge && m_NewBest) {
        engine::Transform& t = badge->transform();
        // Overshoots to 1.3 between 1.6 and 1.8 s, then settles to full size by 1.95 s.
        timeline.Insert(NEW_BEST_AT, engine::Tweens::Scale(t, engine::Vec3{1.3f, 1.3f, 1.0f}, 0.2f)
                                         .SetEase(engine::Ease::OutBack));
        timeline.Insert(NEW_BEST_AT + 0.2f, engine::Tweens::Scale(t, engine::Vec3::One(), 0.15f));
        timeline.InsertCallback(NEW_BEST_AT,
                                [] { Orvo::SoundManager::Instance()->PlayHighscore(); });
    }
    // The timeline can outlive the screen, so the callback holds a Ref and tests it; if the screen
    // is gone, onComplete is not called.
    timeline.OnComplete(
        [self = engine::Ref<GUIGameOver>(this), onComplete = std::move(onComplete)] {
            if (!self)
                return;
            self->m_Animating = false;
            if (onComplete)
                onComplete();
        });
    LogEvents::Log(LogEvents::SHOW_POPUP_GAME_OVER);
}

// Snaps to the fully shown layout before animating, and leaves the container active until the
// timeline ends; m_Hiding keeps the back key from acting in that time.
void GUIGameOver::Hide(std::function<void()> onComplete) {
    m_Animating = true;
    m_Hiding = true;
    Place(m_TitleTrans.Get(), true);
    Place(m_BackgroundTrans.Get(), true);
    Place(m_HighscoreTrans.Get(), true);
    Place(m_CurrentScoreTrans.Get(), true);
    SetScale(m_ButtonTransArray, engine::Vec3::One());

    engine::Timeline timeline = engine::Tweens::NewTimeline();
    const size_t count = m_ButtonTransArray.size();
    // Walks the array from its end: with four buttons, k = 0 takes index 3 at 0 s and k = 3 takes
    // index 0 after three gaps.
    for (size_t k = 0; k < count; ++k)
        if (engine::GameObject* button = m_ButtonTransArray[count - 1 - k].Get())
            Pop(timeline, POP_GAP * static_cast<float>(k), button, engine::Vec3{0.0f, 0.0f, 0.0f});
    Slide(timeline, 1.0f, m_HighscoreTrans.Get(), false, m_InBackEase, Axis::Both);
    Slide(timeline, 1.0f, m_CurrentScoreTrans.Get(), false, m_InBackEase, Axis::Both);
    Slide(timeline, 1.5f, m_BackgroundTrans.Get(), false, m_InBackEase, Axis::Both);
    Slide(timeline, 1.5f, m_TitleTrans.Get(), false, m_InBackEase, Axis::Both);
    timeline.OnComplete(
        [self = engine::Ref<GUIGameOver>(this), onComplete = std::move(onComplete)] {
            if (!self)
                return;
            self->m_Animating = false;
            self->m_Hiding = false;
            SetActive(self->m_Container, false);
            if (onComplete)
                onComplete();
        });
}

void GUIGameOver::Update() {
    if (!engine::Input::backKeyUp() || !isShowing() || VendorScreenUp())
        return;
    // Not under a full-screen ad, nor once the screen is leaving (a replay or the rating
    // has begun): the quit popup would open over what comes next.
    if (m_Hiding || (Orvo::AdmobManager::s_InstanceExists() &&
                     Orvo::AdmobManager::Instance()->IsInterstitialShowing()))
        return;
    GUIQuit* quit = m_QuitPopup.Get();
    if (!quit)
        return;
    // The popup's state changes only when an animation finishes, so a press during its slide in
    // still reads HIDING and starts the show again, and one during its slide out starts the hide
    // again.
    if (quit->state() == GUIQuit::State::HIDING)
        quit->Show();
    else
        quit->Hide();
}

bool GUIGameOver::TakesPresses() const {
    // Only while this screen is up and its quit popup does not cover it.
    const GUIQuit* quit = m_QuitPopup.Get();
    // The state alone is not enough: while the popup first slides in it is still HIDING, and
    // animating() covers that stretch.
    return isShowing() &&
           !(quit && (quit->state() == GUIQuit::State::SHOWING || quit->animating()));
}

void GUIGameOver::Replay() {
    if (m_Animating || !TakesPresses() || Orvo::IgnoredWhileFlowUnderWay())
        return;
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_REPLAY);
    if (Orvo::ScreenFlow* flow = Orvo::ScreenFlow::Current())
        flow->ReplayAfterGameOver();
}

void GUIGameOver::OpenLeaderboard() {
    if (!TakesPresses())
        return;
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_RANK_GAME_OVER);
    // Pressed while the screen comes in, the leaderboard opens over it once it is up.
    if (Orvo::HeldWhileFlowUnderWay(Orvo::HeldPress::GameOverLeaderboard))
        return;
    Orvo::LeaderboardManager::Instance()->ShowLeaderboard();
}

void GUIGameOver::OpenRating() {
    if (m_Animating || !TakesPresses() || Orvo::IgnoredWhileFlowUnderWay())
        return;
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_RATE_GAME_OVER);
    StartSequence(DoOpenRating());
}

// Waits for the hide to finish before asking for the rating popup, so the popup does not come in
// over this screen. BY_GAME_OVER is the value GUIRating::DoClose answers by showing this screen
// again.
engine::Sequence GUIGameOver::DoOpenRating() {
    co_await engine::WaitForCallback([this](auto done) { Hide(std::move(done)); });
    if (Orvo::ScreenFlow* flow = Orvo::ScreenFlow::Current())
        flow->ShowRating(GUIRatingShowBy::BY_GAME_OVER);
}

void GUIGameOver::OpenPolicy() {
    ScreenLinks::PressPolicy(LogEvents::LINK_POLICY_GAME_OVER);
}

void GUIGameOver::OpenAds1() {
    ScreenLinks::PressTile(LogEvents::ICON_ADS_GAME_1_GAME_OVER, 1);
}

void GUIGameOver::OpenAds2() {
    ScreenLinks::PressTile(LogEvents::ICON_ADS_GAME_2_GAME_OVER, 2);
}

void GUIGameOver::ReleaseFields() {
    m_Container.Reset();
    m_TitleTrans.Reset();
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
    m_QuitPopup.Reset();
    m_NewBestBadge.Reset();
    // These are emptied as well, since they keep the icons alive for the two images released
    // above.
    m_ShownAds1 = {};
    m_ShownAds2 = {};
}
