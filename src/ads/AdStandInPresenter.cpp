/*
 * Draws the ad network's requests with scene objects: a banner strip and an interstitial popup.
 * Awake registers the component with the Ads service, through which show, hide, open and close
 * calls arrive. The stored banner request is the shared state: a nonzero id means a banner is up,
 * HideBanner must name that id, and PressedBanner reports the click through its callback.
 * OnDestroy withdraws the registration.
 */
#include "ads/AdStandInPresenter.h"

#include <iterator>

#include "ads/GUIAdInterstitial.h"
#include "platform/core/World.h"
#include "platform/render/ui/Text.h"
#include "platform/services/Services.h"
#include "platform/text/Catalog.h"
#include "platform/tween/Tweens.h"

namespace Orvo {
namespace {

// Translators: the ad banner's line at the bottom of the screen, one of these in turn; one
// line of about 45 characters.
constexpr const char* BANNER_TEXTS[] = {
    engine::TrLater("Tilvara: a fresh board is waiting for you!"),
    engine::TrLater("Clear two lines at once for a bonus!"),
    engine::TrLater("Six colours, one board, endless calm."),
};

} // namespace

void AdStandInPresenter::Awake() {
    if (engine::Ads* ads = engine::Services::Current().ads)
        ads->SetPresenter(this);
}

void AdStandInPresenter::OnDestroy() {
    m_BannerSlide.Kill();
    // Another presenter may have registered since Awake, so the service is cleared only when it
    // still points here.
    if (engine::Ads* ads = engine::Services::Current().ads; ads && ads->presenter() == this)
        ads->SetPresenter(nullptr);
    m_BannerRequest = {};
    m_Banner.Reset();
    m_BannerText.Reset();
    m_Interstitial.Reset();
}

bool AdStandInPresenter::Alive() const {
    return !IsDestroyRequested() && !gameObject().IsDestroyRequested();
}

void AdStandInPresenter::ShowBanner(const engine::BannerRequest& request) {
    engine::GameObject* banner = m_Banner.Get();
    if (!Alive() || !banner)
        return;
    // Read before the new request is stored, because bannerShown looks at the stored id. A banner
    // already up changes its text without sliding in again.
    const bool wasShown = bannerShown() && banner->activeSelf();
    m_BannerRequest = request;
    // The counter takes the texts in turn: with three of them, shows 0, 1, 2 and 3 pick entries 0,
    // 1, 2 and 0.
    if (engine::ui::Text* text = m_BannerText.Get())
        text->text = engine::TrView(BANNER_TEXTS[m_BannerShows++ % std::size(BANNER_TEXTS)]);
    banner->SetActive(true);
    if (wasShown)
        return;
    // The strip rises from below the screen's edge.
    if (engine::RectTransform* rect = banner->rectTransform()) {
        m_BannerSlide.Kill();
        rect->anchoredPosition.y = -rect->sizeDelta.y;
        m_BannerSlide = engine::Tweens::AnchorPosY(*rect, 0.0f, BANNER_SLIDE_TIME)
                            .SetEase(engine::Ease::OutCubic);
    }
}

// A hide whose id is not the stored one is meant for a replaced banner and leaves the current one
// up.
void AdStandInPresenter::HideBanner(uint64_t id) {
    if (!Alive() || id != m_BannerRequest.id)
        return;
    m_BannerRequest = {};
    m_BannerSlide.Kill();
    if (engine::GameObject* banner = m_Banner.Get())
        banner->SetActive(false);
}

bool AdStandInPresenter::OpenInterstitial(const engine::InterstitialRequest& request) {
    GUIAdInterstitial* popup = m_Interstitial.Get();
    return Alive() && popup && popup->Open(request);
}

void AdStandInPresenter::CloseInterstitial(uint64_t id) {
    if (GUIAdInterstitial* popup = m_Interstitial.Get(); popup && Alive())
        popup->CloseIfShowing(id);
}

void AdStandInPresenter::PressedBanner() {
    if (bannerShown() && m_BannerRequest.clicked) {
        // The callback may hide the banner, which clears the request: call a copy.
        auto clicked = m_BannerRequest.clicked;
        clicked();
    }
}

} // namespace Orvo
