// Desktop stand-in for the ad network. Loads answer after a latency of game time, filled or
// failed as the fill rate says; events reach the game through the main-thread queue. Shown
// ads are drawn by the game's AdPresenter; the app loses focus while an interstitial is up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/Ads.h"

namespace engine {

class DesktopAds : public Ads {
public:
    static constexpr double CLOSE_BUTTON_DELAY = 2.0;
    static constexpr double HEADLESS_AUTO_CLOSE = 3.0;
    // How long a pressed banner keeps the player out of the app.
    static constexpr double BANNER_VISIT_SECONDS = 0.5;

    struct Options {
        // Share of loads that fill, 0 to 1 (clamped).
        double fill = 1.0;
        double latencySeconds = 1.0;
        std::string failureMessage = "No fill";
        // Headless runs have nobody to press close: a shown interstitial closes by itself.
        bool headless = false;
        // Seeds the fill decisions, which come from a counter of loads (never from the game's
        // random source), so the same seed and the same loads give the same fills.
        uint64_t seed = 0;
    };

    explicit DesktopAds(Options options);
    ~DesktopAds() override;
    DesktopAds(const DesktopAds&) = delete;
    DesktopAds& operator=(const DesktopAds&) = delete;

    void Initialize(std::string_view appId) override;
    std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, BannerSize size,
                                             BannerPosition position) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override;
    void SetPresenter(AdPresenter* presenter) override;

    const std::string& appId() const { return m_AppId; }
    const Options& options() const;

    // What the ad objects share with the service; they may outlive it.
    struct Context;

private:
    std::shared_ptr<Context> m_Context;
    std::string m_AppId;
};

} // namespace engine
