// Draws the desktop ad network's ads in the play scene: the banner strip at the bottom of
// the canvas and the full-screen interstitial popup. Installs itself as the network's
// presenter while it exists.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/services/Ads.h"
#include "platform/tween/Tween.h"

class GUIAdInterstitial;

namespace engine {
class Button;
namespace ui {
class Text;
}
} // namespace engine

namespace Orvo {

class AdStandInPresenter : public engine::Behaviour, public engine::AdPresenter {
public:
    static constexpr float BANNER_SLIDE_TIME = 0.25f;

    // Set by the designer.
    engine::Ref<engine::GameObject> m_Banner;
    engine::Ref<engine::ui::Text> m_BannerText;
    engine::Ref<GUIAdInterstitial> m_Interstitial;

    void Awake() override;
    void OnDestroy() override;

    void ShowBanner(const engine::BannerRequest& request) override;
    void HideBanner(uint64_t id) override;
    bool OpenInterstitial(const engine::InterstitialRequest& request) override;
    void CloseInterstitial(uint64_t id) override;

    // The banner's button.
    void PressedBanner();
    bool bannerShown() const { return m_BannerRequest.id != 0; }

private:
    bool Alive() const;

    engine::BannerRequest m_BannerRequest;
    uint32_t m_BannerShows = 0;
    engine::TweenHandle m_BannerSlide;
};

} // namespace Orvo
