/*
 * Runs one full-screen ad at a time, from its request to its closed callback. Open stores the
 * request and hands the popup to the screen manager; OnShow then reports it opened, and Update
 * counts the time, brings up the close button and carries out a waiting close. Close only raises a
 * flag, which Update turns into a hide once no slide is running. When the slide-out ends,
 * OnAnimationOutEnd clears the state and reports the ad closed. m_Open spans that whole course.
 */
#include "ads/GUIAdInterstitial.h"

#include <cmath>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Button.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "platform/text/Catalog.h"
#include "platform/tween/Tweens.h"
#include "screenmgr/ScreenManager.h"

namespace {

// The house ads the stand-in shows in turn, one per show.
struct HouseAd {
    // The texts stay untranslated here; ApplyHouseAd looks them up on each show, in the language
    // then in use.
    const char* headline;
    const char* body;
    const char* callToAction;
    uint32_t backdrop;
    uint32_t accent;
};

// Translators: the full-screen ads for the game itself, each a big headline on two short
// lines (about 16 characters each), two lines of text under it (about 45 characters each) and
// the text of its one button in capitals where your script has them (about 12 characters).
constexpr HouseAd HOUSE_ADS[] = {
    {engine::TrLater("Clear a line,\nfeel fine"),
     engine::TrLater("Fresh boards every day.\nNo timer, no rush: just you and the puzzle."),
     engine::TrLater("PLAY NOW"), 0x2B2F6B, 0x4CC466},
    {engine::TrLater("Your best score\nis waiting"),
     engine::TrLater("Tilvara remembers every game.\nCome back and beat it!"),
     engine::TrLater("LET'S GO"), 0x3A2C5E, 0xF0A530},
    {engine::TrLater("Puzzles for\ncalm minutes"),
     engine::TrLater("Eight by eight, six colours,\nendless ways to clear the board."),
     engine::TrLater("OPEN"), 0x1F3A5C, 0x35B8E0},
};

static_assert(std::size(HOUSE_ADS) == GUIAdInterstitial::HOUSE_AD_COUNT);

constexpr float CLOSE_POP_TIME = 0.3f;
// Seconds one way: the yoyo grows for 0.6 and shrinks for 0.6, so a full beat takes 1.2.
constexpr float PULSE_TIME = 0.6f;
constexpr float PULSE_SCALE = 1.05f;

} // namespace

GUIAdInterstitial::GUIAdInterstitial() {
    layerPriority = ScreenMgr::LayerPriority::Alert;
    // The ad lies over whatever was up; that screen comes back untouched.
    hideCurrent = false;
    keepOnTopWhenHiding = true;
}

bool GUIAdInterstitial::Open(const engine::InterstitialRequest& request) {
    // Only a running manager puts screens up.
    ScreenMgr::ScreenManager* manager = screenManager.Get();
    if (!manager || !manager->isActiveAndEnabled() || m_Open)
        return false;
    // The state must be complete before ShowScreen, because OnShow does nothing unless m_Open is
    // set and m_Opened is not.
    m_Request = request;
    m_Open = true;
    m_Opened = false;
    m_CloseRequested = false;
    m_CloseShown = false;
    m_Elapsed = 0.0f;
    // No countdown number is negative, so the first one is always written.
    m_ShownCountdown = -1;
    ApplyHouseAd();
    if (engine::GameObject* close = m_CloseButtonObject.Get())
        close->SetActive(false);
    if (engine::GameObject* countdown = m_CountdownObject.Get())
        countdown->SetActive(true);
    // Forced: an ad goes up even while the stack is busy with another change.
    manager->ShowScreen(this, true);
    return true;
}

void GUIAdInterstitial::CloseIfShowing(uint64_t id) {
    // The id check keeps a late close for an earlier request from ending the ad now up.
    if (m_Open && m_Request.id == id)
        Close();
}

void GUIAdInterstitial::Close() {
    if (m_Open)
        m_CloseRequested = true;
}

void GUIAdInterstitial::PressedCallToAction() {
    // The button works before the close button appears, but a press while a close is already
    // waiting reports no click.
    if (!m_Open || !m_Opened || m_CloseRequested)
        return;
    if (m_Request.clicked)
        m_Request.clicked();
    Close();
}

void GUIAdInterstitial::PressedBack() {
    if (m_CloseShown)
        Close();
}

void GUIAdInterstitial::ApplyHouseAd() {
    // With three ads, shows 0, 1, 2, 3 pick entries 0, 1, 2, 0.
    const HouseAd& ad = HOUSE_ADS[m_Shows++ % std::size(HOUSE_ADS)];
    if (engine::ui::Text* headline = m_HeadlineText.Get())
        headline->text = engine::TrView(ad.headline);
    if (engine::ui::Text* body = m_BodyText.Get())
        body->text = engine::TrView(ad.body);
    if (engine::ui::Text* cta = m_CallToActionText.Get())
        cta->text = engine::TrView(ad.callToAction);
    if (engine::ui::Image* backdrop = m_Backdrop.Get())
        backdrop->color = engine::Color::FromHex(ad.backdrop);
    if (engine::ui::Image* ctaImage = m_CallToActionImage.Get())
        ctaImage->color = engine::Color::FromHex(ad.accent);
}

void GUIAdInterstitial::ShowCloseButton() {
    // Set before the button is looked up, so the back key works even without a button object, and
    // Update does not call this again during the same show.
    m_CloseShown = true;
    if (engine::GameObject* countdown = m_CountdownObject.Get())
        countdown->SetActive(false);
    engine::GameObject* close = m_CloseButtonObject.Get();
    if (!close)
        return;
    close->SetActive(true);
    close->transform().localScale = {0.0f, 0.0f, 1.0f};
    m_ClosePop = engine::Tweens::Scale(close->transform(), 1.0f, CLOSE_POP_TIME)
                     .SetEase(engine::Ease::OutBack);
}

void GUIAdInterstitial::Update() {
    if (!m_Open || !m_Opened)
        return;
    m_Elapsed += engine::Time::deltaTime();
    if (!m_CloseShown) {
        // Rounded up, so the number never reads 0: with a delay of 3, 0.2 seconds in gives 2.8 and
        // shows 3, and at 3.0 the button replaces it. A delay of 0 brings the button on the first
        // counted frame.
        const int left =
            static_cast<int>(std::ceil(static_cast<float>(m_Request.closeButtonDelay) - m_Elapsed));
        if (left <= 0) {
            ShowCloseButton();
        } else if (left != m_ShownCountdown) {
            m_ShownCountdown = left;
            if (engine::ui::Text* text = m_CountdownText.Get())
                text->text = std::to_string(left);
        }
    }
    // Zero or less turns this off. Once the time is reached it raises the flag again on each later
    // frame, also after the hide has begun, so OnAnimationOutEnd has to clear it.
    if (m_Request.autoCloseSeconds > 0.0 && m_Elapsed >= m_Request.autoCloseSeconds)
        Close();
    // The manager ignores a hide while the slide-in runs: the request waits for its end.
    ScreenMgr::ScreenManager* manager = screenManager.Get();
    if (m_CloseRequested && manager && manager->Current == this && !IsTransitioning() &&
        !isTransitioningOut) {
        m_CloseRequested = false;
        manager->Hide();
    }
}

void GUIAdInterstitial::OnShow() {
    GUIBasePopup::OnShow();
    if (!m_Open || m_Opened)
        return;
    m_Opened = true;
    if (m_Request.opened)
        m_Request.opened();
    if (engine::Transform* cta =
            m_CallToActionButton ? &m_CallToActionButton->transform() : nullptr) {
        // The last pulse may have been killed in mid-beat, so the button starts again from its
        // normal size.
        cta->localScale = {1.0f, 1.0f, 1.0f};
        m_Pulse.Kill();
        m_Pulse = engine::Tweens::Scale(*cta, PULSE_SCALE, PULSE_TIME)
                      .SetEase(engine::Ease::InOutSine)
                      .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void GUIAdInterstitial::OnAnimationInEnd() {
    GUIBasePopup::OnAnimationInEnd();
    engine::Time::SetTargetFrameRate(FRAME_RATE);
}

void GUIAdInterstitial::OnAnimationOutEnd() {
    m_Pulse.Kill();
    m_ClosePop.Kill();
    const bool wasOpen = m_Open;
    // The request is taken out and the state reset before the callback runs, last of all, so a
    // closed callback that calls Open again is not refused over m_Open and its new request is not
    // wiped.
    engine::InterstitialRequest request = std::move(m_Request);
    m_Request = {};
    m_Open = false;
    m_Opened = false;
    m_CloseRequested = false;
    GUIBasePopup::OnAnimationOutEnd();
    engine::Time::SetTargetFrameRate(FRAME_RATE);
    if (wasOpen && request.closed)
        request.closed();
}

void GUIAdInterstitial::ReleaseFields() {
    // Teardown drops the request without calling its closed callback, and with m_Open false a
    // later OnAnimationOutEnd reports nothing either.
    m_Pulse.Kill();
    m_ClosePop.Kill();
    m_Request = {};
    m_Open = false;
    m_CloseButtonObject.Reset();
    m_CountdownObject.Reset();
    m_CountdownText.Reset();
    m_CloseButton.Reset();
    m_CallToActionButton.Reset();
    m_HeadlineText.Reset();
    m_BodyText.Reset();
    m_CallToActionText.Reset();
    m_Backdrop.Reset();
    m_CallToActionImage.Reset();
    GUIBasePopup::ReleaseFields();
}
