// The ad network's client as the game uses it: a banner and full-screen interstitials, each
// an object that loads, shows and is destroyed, and reports five events on the main thread.
// Implementations: DesktopAds (a stand-in drawn by the game's UI) and FakeAds (tests).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The five events of an ad object. Any may be empty.
struct AdHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
};

// An anchored adaptive banner at the screen's full width, for a portrait screen.
enum class BannerSize { AnchoredAdaptivePortraitFullWidth };
enum class BannerPosition { Bottom };

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void Subscribe(AdHandlers handlers) = 0;
    virtual void Unsubscribe() = 0;
    virtual void SetPauseAfterLoaded(bool pause) = 0;
    // Starts a load; one later event tells how it ended: loaded or failed to load.
    virtual void LoadAd() = 0;
    // A loaded banner is on screen unless hidden.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the banner; it raises no more events.
    virtual void Destroy() = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void Subscribe(AdHandlers handlers) = 0;
    virtual void Unsubscribe() = 0;
    virtual void LoadAd() = 0;
    // True from the loaded event until the ad is shown (an ad is shown once).
    virtual bool IsLoaded() const = 0;
    // Displays the ad full screen: the opening event, later the closed event, and the
    // leaving-application event if the player follows the ad.
    virtual void Show() = 0;
    // True from Show until the ad has closed.
    virtual bool IsShowing() const = 0;
    // Releases the ad (closing it if it is on screen); it raises no more events.
    virtual void Destroy() = 0;
};

// What the desktop stand-in asks the game's UI to draw. Callbacks may be called on the main
// thread at any later time; each request's `closed` is called once, after `opened`.
struct BannerRequest {
    uint64_t id = 0;
    std::string unitId;
    // The player pressed the banner.
    std::function<void()> clicked;
};

struct InterstitialRequest {
    uint64_t id = 0;
    std::string unitId;
    // Game seconds from opening until the close button appears.
    double closeButtonDelay = 2.0;
    // Game seconds from opening until the ad closes by itself; 0 or less: never.
    double autoCloseSeconds = 0.0;
    std::function<void()> opened;
    std::function<void()> clicked;
    std::function<void()> closed;
};

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void ShowBanner(const BannerRequest& request) = 0;
    // Hides the banner of that request, if it is the one on screen.
    virtual void HideBanner(uint64_t id) = 0;
    // False when the ad cannot be put on screen; the stand-in then runs it without pictures.
    [[nodiscard]] virtual bool OpenInterstitial(const InterstitialRequest& request) = 0;
    // Closes that request's ad if it is up; its `closed` follows as usual.
    virtual void CloseInterstitial(uint64_t id) = 0;
};

class Ads {
public:
    virtual ~Ads() = default;
    virtual void Initialize(std::string_view appId) = 0;
    virtual std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, BannerSize size,
                                                     BannerPosition position) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) = 0;

    // Where a stand-in draws its ads; services that draw themselves ignore it.
    virtual void SetPresenter(AdPresenter* presenter) { m_Presenter = presenter; }
    AdPresenter* presenter() const { return m_Presenter; }

private:
    AdPresenter* m_Presenter = nullptr;
};

} // namespace engine
