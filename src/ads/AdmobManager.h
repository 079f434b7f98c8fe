// The ad client: a bottom banner kept up by a once-per-second loop that also watches the
// frame rate, and one interstitial per placement, loaded strictly one at a time through a
// request queue. Every ad event is handled on the main loop.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "foundation/InterstitialType.h"
#include "foundation/Singleton.h"
#include "platform/seq/Sequence.h"

namespace engine {
class BannerView;
class InterstitialAd;
struct AdHandlers;
} // namespace engine

namespace Orvo {

class AdmobManager : public Singleton<AdmobManager> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.AdmobManager";

    static constexpr double FPS_MEASURE_PERIOD = 0.5;
    static constexpr double BANNER_LOOP_PERIOD = 1.0;
    // The loop requests a banner only when more than this has passed since the last request.
    static constexpr float BANNER_REQUEST_INTERVAL = 90.0f;
    // The frame-rate check runs when the window holds more than this many samples.
    static constexpr int FRAME_RATE_WINDOW_CHECK = 15;
    static constexpr float MIN_BANNER_FRAME_RATE = 45.0f;

    // One record per placement, made on its first request and kept for the manager's life.
    struct InterstitialData {
        std::unique_ptr<engine::InterstitialAd> ads;
        bool isRequesting = false;
        InterstitialType type = InterstitialType::NONE;
    };

    AdmobManager();
    ~AdmobManager() override;

    // Initialises the ad network and starts the frame-rate meter and the banner loop. Once
    // per launch: a later call starts nothing.
    void Configure();

    // Banner.
    void RequestBanner();
    bool IsBannerLoaded() const;
    void ShowBanner();
    void HideBanner();
    engine::Sequence FPS();
    engine::Sequence DoHandleBannerLifeTime();
    void HandleOnBannerAdLoaded();
    void HandleOnBannerAdFailedToLoad(const std::string& message);
    void HandleOnBannerAdOpened();
    void HandleOnBannerAdClosed();
    void HandleOnBannerAdLeftApplication();

    // Interstitials.
    void RequestInterstitial(InterstitialType type);
    bool IsInterstitialLoaded(InterstitialType type) const;
    void ShowInterstitial(InterstitialType type);
    static std::string GetInterstitialKeyByType(InterstitialType type);
    void HandleRequestMultipleInterstitials();
    engine::Sequence DoHandleRequestMultipleInterstitials();
    void HandleOnLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpening();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();

    // True while an interstitial is on screen: the game takes no touches and no back key.
    bool IsInterstitialShowing() const;

    // Read-only views for the state document and tests.
    bool requestingBanner() const { return m_RequestingBanner; }
    bool bannerLoaded() const { return m_BannerLoaded; }
    bool hasBannerView() const { return m_BannerView != nullptr; }
    float lastTimeRequestBanner() const { return m_LastTimeRequestBanner; }
    float currentFPS() const { return m_CurrentFPS; }
    float bannerTotalFrameRate() const { return m_BannerTotalFrameRate; }
    int bannerFrameCount() const { return m_BannerFrameCount; }
    bool handlingRequests() const { return m_HandlingRequestingMultipleInterstitials; }
    // The record of a placement; none before its first request.
    const InterstitialData* record(InterstitialType type) const;
    // The request queue's types, front first.
    std::vector<InterstitialType> requestQueue() const;
    InterstitialType currentRequestType() const;
    InterstitialType currentShowingType() const;
    // "none", "requesting", "loaded", "failed" (an ad that did not load), and "showing".
    std::string bannerState() const;
    std::string interstitialState(InterstitialType type) const;

protected:
    void ReleaseFields() override;

private:
    engine::AdHandlers BannerHandlers();
    engine::AdHandlers InterstitialHandlers();
    void DestroyBannerView();
    bool IsLoadedQuietly(InterstitialType type) const;

    std::string m_AndroidBannerId;
    std::string m_IOSBannerId;
    std::map<InterstitialType, InterstitialData> m_InterstitialDatas;
    std::unique_ptr<engine::BannerView> m_BannerView;
    bool m_RequestingBanner = false;
    bool m_BannerLoaded = false;
    float m_LastTimeRequestBanner = 0.0f;
    float m_CurrentFPS = 0.0f;
    float m_BannerTotalFrameRate = 0.0f;
    int m_BannerFrameCount = 0;
    // Records live in the table, so the queue and the current records point into it.
    std::deque<InterstitialData*> m_RequestingInterstitialList;
    InterstitialData* m_CurrentRequestInterstitialData = nullptr;
    InterstitialData* m_CurrentShowingInterstitialData = nullptr;
    bool m_HandlingRequestingMultipleInterstitials = false;

    bool m_Configured = false;
    bool m_WarnedNoNetwork = false;
};

// The ads part of the state document: the banner's state, each interstitial record's state
// and the request queue.
nlohmann::json DescribeAds();

} // namespace Orvo
