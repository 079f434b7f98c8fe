/*
 * Declares the store, privacy-policy and link settings, and runs the rating popup. Show and Hide
 * each replace m_Timeline, and m_State changes only when one of them completes. The three buttons
 * act when the popup is fully shown and not closing, and each ends in Close, whose sequence waits
 * for the hide and then goes on to the screen that m_ShowBy selects. Rate tries the store page
 * first and marks the player as having rated only if it opened.
 */
#include "screens/GUIRating.h"

#include <memory>

#include "foundation/Consts.h"
#include "foundation/GameStatus.h"
#include "foundation/LogEvents.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "platform/core/GameObject.h"
#include "platform/core/Settings.h"
#include "platform/seq/SeqWaits.h"
#include "platform/services/Links.h"
#include "platform/tween/Tweens.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/PopupButtons.h"
#include "screens/ScreenFlow.h"
#include "sound/SoundManager.h"

namespace Orvo {

void DeclareScreenSettings() {
    using engine::Settings;
    Settings::Declare(SETTING_PACKAGE_ID, DEFAULT_PACKAGE_ID,
                      "the app's package identifier; the rating popup opens its store page");
    Settings::Declare(SETTING_STORE_URL, "",
                      "the address the rating popup's rate button opens (http or https); empty: "
                      "the app's store page, market://details?id= and package_id (the web build "
                      "fills in that store page's web address)");
    Settings::Declare(SETTING_PRIVACY_POLICY_URL, DEFAULT_PRIVACY_POLICY_URL,
                      "the privacy-policy page the home and game-over screens open (http or "
                      "https); the built-in value is a placeholder that never resolves");
    Settings::Declare(SETTING_OPEN_LINKS, true,
                      "whether opened addresses are handed to the desktop's opener (xdg-open); "
                      "headless runs never open them, they only record them");
}

// Replaces an empty setting with the default, so the store address does not end without an
// identifier.
std::string AppPackageId() {
    std::string id = engine::Settings::GetString(SETTING_PACKAGE_ID);
    return id.empty() ? std::string(DEFAULT_PACKAGE_ID) : id;
}

// A non-empty SETTING_STORE_URL is used whole; otherwise the address is the prefix with the
// package id appended.
std::string StoreAddress() {
    std::string url = engine::Settings::GetString(SETTING_STORE_URL);
    return url.empty() ? STORE_ADDRESS_PREFIX + AppPackageId() : url;
}

} // namespace Orvo

namespace {

constexpr float SLIDE_SECONDS = 0.5f;

} // namespace

void GUIRating::ReleaseFields() {
    m_ContainerRectTrans.Reset();
    m_ButtonTransArray.clear();
    // Killing the timeline stops tweens that would go on moving the panel and buttons released
    // above.
    m_Timeline.Kill();
}

bool GUIRating::isShown() const {
    return m_ContainerRectTrans && m_ContainerRectTrans->activeSelf();
}

void GUIRating::Show(ShowBy showBy, std::function<void()> onComplete) {
    // A show while the popup is still animating starts the animation again.
    m_Timeline.Kill();
    // A close under way would go on to show home, the game-over screen or the board once its hide
    // ended, so it is stopped before the popup comes back.
    if (m_CloseSequence && IsSequenceRunning(m_CloseSequence))
        StopSequence(m_CloseSequence);
    m_CloseSequence = 0;
    // Close sets this, and the buttons stay dead until the next Show clears it here.
    m_Closing = false;

    m_ShowBy = showBy;
    engine::GameObject* panel = m_ContainerRectTrans.Get();
    engine::RectTransform* rt = panel ? panel->rectTransform() : nullptr;
    if (panel)
        panel->SetActive(true);
    if (rt)
        rt->anchoredPosition = {0.0f, HIDDEN_Y};
    for (const auto& button : m_ButtonTransArray)
        if (engine::GameObject* b = button.Get())
            b->transform().localScale = engine::Vec3{};

    engine::Timeline timeline = engine::Tweens::NewTimeline();
    if (rt)
        timeline.Insert(
            0.0f, engine::Tweens::AnchorPosY(*rt, 0.0f, SLIDE_SECONDS).SetEase(m_OutBackEase));
    // Buttons begin when the slide ends: it runs from 0 to SLIDE_SECONDS, 0.5 s, so a change to
    // that constant needs the same change here.
    PopupButtons::PopIn(timeline, 0.5f, m_ButtonTransArray, BUTTON_SCALE);
    engine::Ref<GUIRating> self(this);
    timeline.OnComplete([self, onComplete = std::move(onComplete)] {
        if (onComplete)
            onComplete();
        // The Ref is read only after onComplete has run, because that callback may destroy the
        // popup. During the callback m_State still has its earlier value; Hide follows the same
        // order.
        if (GUIRating* popup = self.Get())
            popup->m_State = State::SHOWING;
    });
    m_Timeline = timeline;
    LogEvents::Log(LogEvents::SHOW_POPUP_RATE);
}

void GUIRating::Hide(std::function<void()> onComplete) {
    m_Timeline.Kill();
    engine::GameObject* panel = m_ContainerRectTrans.Get();
    engine::RectTransform* rt = panel ? panel->rectTransform() : nullptr;
    if (rt)
        rt->anchoredPosition = {0.0f, 0.0f};
    engine::Timeline timeline = engine::Tweens::NewTimeline();
    PopupButtons::PopAway(timeline, m_ButtonTransArray, BUTTON_SCALE);
    // Buttons get 0.7 s to go first; the slide then ends at 0.7 + 0.5 = 1.2 s.
    if (rt)
        timeline.Insert(
            0.7f, engine::Tweens::AnchorPosY(*rt, HIDDEN_Y, SLIDE_SECONDS).SetEase(m_InBackEase));
    engine::Ref<GUIRating> self(this);
    timeline.OnComplete([self, onComplete = std::move(onComplete)] {
        GUIRating* popup = self.Get();
        if (popup)
            if (engine::GameObject* p = popup->m_ContainerRectTrans.Get())
                p->SetActive(false);
        if (onComplete)
            onComplete();
        if ((popup = self.Get()))
            popup->m_State = State::HIDING;
    });
    m_Timeline = timeline;
}

void GUIRating::Close() {
    // Needed because m_State stays SHOWING until the hide completes, so it alone would let a
    // second press through.
    m_Closing = true;
    m_CloseSequence = StartSequence(DoClose());
}

engine::Sequence GUIRating::DoClose() {
    co_await engine::WaitForCallback([this](auto done) { Hide(std::move(done)); });
    m_CloseSequence = 0;
    Orvo::ScreenFlow* flow = Orvo::ScreenFlow::Current();
    if (!flow)
        co_return;
    // Home and game over hide themselves before they ask for the popup, so they are shown again;
    // any other origin leads to the board.
    switch (m_ShowBy) {
    case ShowBy::BY_HOME:
        if (GUIHome* home = flow->guiHome())
            home->Show(nullptr);
        break;
    case ShowBy::BY_GAME_OVER:
        if (GUIGameOver* gameOver = flow->guiGameOver())
            gameOver->Show(nullptr);
        break;
    default:
        flow->ShowBoard(0.5f);
        break;
    }
}

void GUIRating::Rate() {
    if (m_Closing || IgnoredWhileUnderWay())
        return;
    Orvo::SoundManager::Instance()->PlayClick();
    Orvo::GameStatus* game = Orvo::GameStatus::Current();
    // Kept so a failed open can put it back; RATING is set before OpenUrl because opening the page
    // may take focus away at once.
    const Orvo::ScreenType before = game ? game->screenType() : Orvo::ScreenType::NORMAL;
    if (game)
        game->SetScreenType(Orvo::ScreenType::RATING);
    LogEvents::Log(LogEvents::BUTTON_RATE_5STAR);
    if (engine::OpenUrl(Orvo::StoreAddress())) {
        LogEvents::Log(LogEvents::OPEN_STORE);
        Orvo::PrefsUtils::SetInt(Orvo::Consts::PREFS_RATED_5_STARS, 1);
        Orvo::PrefsUtils::Save();
    } else {
        // No store page opened and focus stays: the mark goes back (else the next real return
        // would be taken for the store's), and the player has not rated, so the offer stays.
        Logger::e("Rating: the store page could not be opened");
        if (game)
            game->SetScreenType(before);
    }
    Close();
}

bool GUIRating::IgnoredWhileUnderWay() const {
    // The buttons act only while the popup is up; its own slide in counts as a flow.
    if (m_State != State::SHOWING)
        return true;
    // Once the popup is up, the flow has the last word; with no flow the press is accepted.
    Orvo::ScreenFlow* flow = Orvo::ScreenFlow::Current();
    return flow && flow->IgnorePressWhileUnderWay();
}

void GUIRating::NoThankPressed() {
    if (m_Closing || IgnoredWhileUnderWay())
        return;
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_NO_THANKS);
    Close();
}

// Differs from NoThankPressed only in the event it logs; neither one writes the rated mark.
void GUIRating::RemindLaterPressed() {
    if (m_Closing || IgnoredWhileUnderWay())
        return;
    Orvo::SoundManager::Instance()->PlayClick();
    LogEvents::Log(LogEvents::BUTTON_REMIND_LATER);
    Close();
}
