/*
 * Loads and shows one bottom banner and one interstitial per placement through the engine's Ads
 * service. Configure starts two endless sequences: one measures the frame rate, the other requests
 * the banner and drops it when the average rate is low. Interstitial requests go into a queue that
 * a third sequence drains, waiting for each load to be answered before it starts the next. Ad
 * events carry no placement, so the current-request and current-showing pointers tell the handlers
 * which record an event concerns.
 */
#include "ads/AdmobManager.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "foundation/Consts.h"
#include "foundation/LogEvents.h"
#include "foundation/Logger.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/seq/SeqWaits.h"
#include "platform/services/Ads.h"
#include "platform/services/Services.h"
#include "remoteconfig/RemoteConfigure.h"

namespace Orvo {
namespace {

constexpr const char* SETTING_APP_ID = "ads_app_id";

// Looked up afresh on each use and null when no ad network is installed, so callers test the
// result first.
engine::Ads* Network() {
    return engine::Services::Current().ads;
}

// The game manager, if the scene has one; the ad client never creates it.
GameManager* Game() {
    return GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
}

// Does nothing in a scene without a game manager.
void SetScreenType(ScreenType type) {
    if (GameManager* game = Game())
        game->SetScreenType(type);
}

} // namespace

// Defined here because the header only forward-declares the ad classes, and destroying the
// unique_ptr members needs their full types.
AdmobManager::AdmobManager() = default;
AdmobManager::~AdmobManager() = default;

void AdmobManager::Configure() {
    Logger::d("Intialing Admob!");
    // Twice would run two meters and two banner loops, doubling every sample.
    if (m_Configured)
        return;
    m_Configured = true;
    // The network is initialised before the loops start, since the banner loop can request an ad.
    // Without a network both loops still run, and RequestBanner gives up on its own.
    if (engine::Ads* network = Network())
        network->Initialize(engine::Settings::GetString(SETTING_APP_ID));
    StartSequence(FPS());
    StartSequence(DoHandleBannerLifeTime());
}

void AdmobManager::ReleaseFields() {
    // The queue and the two current pointers point into the table of records, so they are emptied
    // before the table is.
    m_RequestingInterstitialList.clear();
    m_CurrentRequestInterstitialData = nullptr;
    m_CurrentShowingInterstitialData = nullptr;
    m_InterstitialDatas.clear();
    m_BannerView.reset();
}

// Banner.

engine::AdHandlers AdmobManager::BannerHandlers() {
    // Each handler holds a Ref and tests it, so an event that arrives after the manager is gone
    // does nothing.
    engine::Ref<AdmobManager> self(this);
    engine::AdHandlers handlers;
    handlers.loaded = [self] {
        if (self)
            self->HandleOnBannerAdLoaded();
    };
    handlers.failedToLoad = [self](const std::string& message) {
        if (self)
            self->HandleOnBannerAdFailedToLoad(message);
    };
    handlers.opening = [self] {
        if (self)
            self->HandleOnBannerAdOpened();
    };
    handlers.closed = [self] {
        if (self)
            self->HandleOnBannerAdClosed();
    };
    handlers.leavingApplication = [self] {
        if (self)
            self->HandleOnBannerAdLeftApplication();
    };
    return handlers;
}

void AdmobManager::DestroyBannerView() {
    if (!m_BannerView)
        return;
    // Unsubscribing comes first, so that tearing the view down does not call back into the
    // manager's handlers.
    m_BannerView->Unsubscribe();
    m_BannerView->Destroy();
    m_BannerView.reset();
}

void AdmobManager::RequestBanner() {
    Logger::d("Requesting Admob Banner");
    // Stamped before the early returns, so a request that ends without a view counts too, and the
    // banner loop lets more than 90 seconds pass before it tries again.
    m_LastTimeRequestBanner = engine::Time::time();
    m_RequestingBanner = true;
    if (m_BannerLoaded && m_BannerView) {
        m_RequestingBanner = false;
        return;
    }
    m_BannerLoaded = false;
    // An id kept in the preferences wins over the local one, which is only the default. If the
    // result is empty, no banner is requested.
    const std::string unitId = PrefsUtils::GetString(
        Consts::PREFS_ADS_BANNER_ID, RemoteConfigure::Instance()->GetLocalBannerId());
    engine::Ads* network = Network();
    if (unitId.empty() || !network) {
        // The flag is shared with the interstitial queue, so the missing network is logged once
        // for both kinds of ad.
        if (!network && !m_WarnedNoNetwork) {
            m_WarnedNoNetwork = true;
            engine::Log::Debug("Ads: no ad network is installed; no ad will load");
        }
        m_RequestingBanner = false;
        return;
    }
    // A view still held at this point is not loaded, for example one whose load failed, and it is
    // removed before its replacement is made.
    DestroyBannerView();
    m_BannerView =
        network->CreateBanner(unitId, engine::BannerSize::AnchoredAdaptivePortraitFullWidth,
                              engine::BannerPosition::Bottom);
    if (!m_BannerView) {
        m_RequestingBanner = false;
        return;
    }
    m_BannerView->SetPauseAfterLoaded(true);
    // The handlers are attached before LoadAd, so that an answer given during that call is not
    // missed.
    m_BannerView->Subscribe(BannerHandlers());
    m_BannerView->LoadAd();
    LogEvents::Log(LogEvents::BANNER_LOAD);
}

bool AdmobManager::IsBannerLoaded() const {
    return m_BannerLoaded && m_BannerView;
}

void AdmobManager::ShowBanner() {
    if (IsBannerLoaded())
        m_BannerView->Show();
}

void AdmobManager::HideBanner() {
    if (m_BannerView)
        m_BannerView->Hide();
}

engine::Sequence AdmobManager::FPS() {
    for (;;) {
        const uint64_t startFrame = world().clock().framesCompleted;
        const double startReal = world().clock().realTime;
        co_await engine::WaitSeconds{FPS_MEASURE_PERIOD};
        // The wait can overrun its 0.5 seconds, so the rate is divided by the real time that went
        // by: 30 frames in 0.52 seconds give 57.7, stored as 58.
        const double seconds = world().clock().realTime - startReal;
        // A pass in which no real time went by measures nothing; the last value stands.
        if (seconds > 0.0) {
            const double frames = static_cast<double>(world().clock().framesCompleted - startFrame);
            // Round half to even, the default rounding mode.
            m_CurrentFPS = static_cast<float>(std::nearbyint(frames / seconds));
        }
    }
}

engine::Sequence AdmobManager::DoHandleBannerLifeTime() {
    for (;;) {
        // The last request time starts at 0, so unless something else calls RequestBanner, the
        // loop's first request comes once game time has passed 90 seconds.
        if (!m_BannerLoaded && !m_RequestingBanner &&
            engine::Time::time() - m_LastTimeRequestBanner > BANNER_REQUEST_INTERVAL)
            RequestBanner();
        // One sample per pass, taken whether or not a banner is up. The rate is 0 until FPS has
        // finished its first measurement, and such a sample pulls down the average of the first
        // window.
        m_BannerTotalFrameRate += m_CurrentFPS;
        ++m_BannerFrameCount;
        // The window closes on its 16th sample. If the 16 add up to 640, the average is 40, which
        // is below 45, and the banner is dropped; a sum of 720 gives exactly 45 and keeps it.
        if (m_BannerFrameCount > FRAME_RATE_WINDOW_CHECK) {
            if (m_BannerTotalFrameRate / static_cast<float>(m_BannerFrameCount) <
                MIN_BANNER_FRAME_RATE) {
                Logger::d("Frame rate is too low for using banner. It should be destroyed and "
                          "request another one later!");
                DestroyBannerView();
                // With the flag cleared, the check at the top of the loop can request a new
                // banner, provided no request is pending and the interval since the last one has
                // passed.
                m_BannerLoaded = false;
            }
            m_BannerTotalFrameRate = 0.0f;
            m_BannerFrameCount = 0;
        }
        co_await engine::WaitSeconds{BANNER_LOOP_PERIOD};
    }
}

void AdmobManager::HandleOnBannerAdLoaded() {
    Logger::d("Banner Admob HandleAdLoaded event received");
    m_RequestingBanner = false;
    // Must be set before ShowBanner below, which does nothing while the banner does not count as
    // loaded.
    m_BannerLoaded = true;
    LogEvents::Log(LogEvents::BANNER_LOADED);
    if (m_BannerView)
        m_BannerView->SetPauseAfterLoaded(true);
    ShowBanner();
}

// The view is kept after a failure, which is how bannerState tells "failed" from "none". The next
// RequestBanner replaces it.
void AdmobManager::HandleOnBannerAdFailedToLoad(const std::string& message) {
    Logger::d("Banner Admob HandleFailedToReceiveAd event received with message: " + message);
    m_RequestingBanner = false;
    m_BannerLoaded = false;
    LogEvents::Log(LogEvents::BANNER_FAILED);
}

void AdmobManager::HandleOnBannerAdOpened() {
    Logger::d("Admob HandleAdOpened event received");
    LogEvents::Log(LogEvents::BANNER_SHOW_SUCCESS);
}

void AdmobManager::HandleOnBannerAdClosed() {
    Logger::d("Admob HandleAdClosed event received");
}

void AdmobManager::HandleOnBannerAdLeftApplication() {
    Logger::d("Admob HandleAdLeftApplication event received");
    LogEvents::Log(LogEvents::BANNER_CLICKED);
    SetScreenType(ScreenType::CLICKED_ADS);
}

// Interstitials.

engine::AdHandlers AdmobManager::InterstitialHandlers() {
    engine::Ref<AdmobManager> self(this);
    engine::AdHandlers handlers;
    handlers.loaded = [self] {
        if (self)
            self->HandleOnLoaded();
    };
    handlers.failedToLoad = [self](const std::string& message) {
        if (self)
            self->HandleOnAdFailedToLoad(message);
    };
    handlers.opening = [self] {
        if (self)
            self->HandleOnAdOpening();
    };
    handlers.closed = [self] {
        if (self)
            self->HandleOnAdClosed();
    };
    handlers.leavingApplication = [self] {
        if (self)
            self->HandleOnAdLeavingApplication();
    };
    return handlers;
}

std::string AdmobManager::GetInterstitialKeyByType(InterstitialType type) {
    return LogEvents::PlacementName(type);
}

void AdmobManager::RequestInterstitial(InterstitialType type) {
    Logger::d({"Add requesting interstitial: ", ToString(type)});
    // Map nodes do not move when others are added, so the pointer queued below stays valid while
    // further placements are created.
    auto [it, created] = m_InterstitialDatas.try_emplace(type);
    if (created)
        it->second.type = type;
    if (!IsInterstitialLoaded(type))
        m_RequestingInterstitialList.push_back(&it->second);
    // A sequence already draining the queue will reach the new entry by itself. If the placement
    // was loaded and nothing was queued, the sequence started here finds an empty queue and ends
    // at once.
    if (!m_HandlingRequestingMultipleInterstitials)
        HandleRequestMultipleInterstitials();
}

bool AdmobManager::IsLoadedQuietly(InterstitialType type) const {
    auto it = m_InterstitialDatas.find(type);
    return it != m_InterstitialDatas.end() && it->second.ads && it->second.ads->IsLoaded();
}

bool AdmobManager::IsInterstitialLoaded(InterstitialType type) const {
    const bool loaded = IsLoadedQuietly(type);
    Logger::d({"Is Interstitial Loaded: ", ToString(type), " - ", loaded});
    return loaded;
}

void AdmobManager::HandleRequestMultipleInterstitials() {
    // Set before the start because the sequence clears the flag as its last step; set afterwards,
    // it could stay true with nothing running. A start that returns 0 clears it, so a later
    // request can try again.
    m_HandlingRequestingMultipleInterstitials = true;
    if (StartSequence(DoHandleRequestMultipleInterstitials()) == 0)
        m_HandlingRequestingMultipleInterstitials = false;
}

engine::Sequence AdmobManager::DoHandleRequestMultipleInterstitials() {
    while (!m_RequestingInterstitialList.empty()) {
        InterstitialData* data = m_RequestingInterstitialList.front();
        m_RequestingInterstitialList.pop_front();
        // Stored before LoadAd, since the load handlers find their record through this pointer.
        m_CurrentRequestInterstitialData = data;
        Logger::d({"Requesting Interstitial ", ToString(data->type)});
        if (!data->isRequesting) {
            const std::string unitId =
                RemoteConfigure::Instance()->GetLocalInterstitialIdByType(data->type);
            engine::Ads* network = Network();
            if (!network && !unitId.empty() && !m_WarnedNoNetwork) {
                m_WarnedNoNetwork = true;
                engine::Log::Debug("Ads: no ad network is installed; no ad will load");
            }
            if (!unitId.empty() && network) {
                // Raised before the load starts, so an answer given inside LoadAd can lower it
                // again and the wait below ends at once. With no unit id or no network it stays
                // down and the queue moves on.
                data->isRequesting = true;
                if (data->ads) {
                    // Detached first, so a late event from the old ad is not taken for an answer
                    // to the new load.
                    data->ads->Unsubscribe();
                    data->ads->Destroy();
                    data->ads.reset();
                }
                data->ads = network->CreateInterstitial(unitId);
                if (data->ads) {
                    data->ads->Subscribe(InterstitialHandlers());
                    data->ads->LoadAd();
                    LogEvents::Log(LogEvents::Format(LogEvents::FULL_LOAD, data->type));
                } else {
                    data->isRequesting = false;
                }
            }
        }
        // Looks again each frame until HandleOnLoaded or HandleOnAdFailedToLoad lowers the flag.
        // This wait is what keeps the loads one at a time.
        while (data->isRequesting)
            co_await engine::NextFrame{};
    }
    m_HandlingRequestingMultipleInterstitials = false;
}

void AdmobManager::HandleOnLoaded() {
    // Only one load runs at a time, so the current request is the one being answered. Lowering its
    // flag lets the queue's sequence go on to the next placement.
    InterstitialData* data = m_CurrentRequestInterstitialData;
    const InterstitialType type = data ? data->type : InterstitialType::NONE;
    if (data)
        data->isRequesting = false;
    Logger::d({ToString(type), " | Interstitial Admob HandleAdLoaded event received"});
    LogEvents::Log(LogEvents::Format(LogEvents::FULL_LOADED, type));
}

void AdmobManager::HandleOnAdFailedToLoad(const std::string& message) {
    InterstitialData* data = m_CurrentRequestInterstitialData;
    const InterstitialType type = data ? data->type : InterstitialType::NONE;
    if (data)
        data->isRequesting = false;
    Logger::d(
        {ToString(type),
         " | Interstitial Admob HandleFailedToReceiveAd event received with message: " + message});
    LogEvents::Log(LogEvents::Format(LogEvents::FULL_FAILED, type));
}

void AdmobManager::ShowInterstitial(InterstitialType type) {
    Logger::d("Show Admob Interstitial!");
    try {
        if (!IsInterstitialLoaded(type))
            return;
        // One full-screen ad at a time: another one asked for meanwhile is not shown.
        if (IsInterstitialShowing()) {
            Logger::d({ToString(type), " | Interstitial not shown: another one is on screen"});
            return;
        }
        SetScreenType(ScreenType::SHOWING_ADS);
        InterstitialData& data = m_InterstitialDatas.at(type);
        // Set before Show, because the opening handler reads its placement from here. The record
        // exists, since the loaded check above found it.
        m_CurrentShowingInterstitialData = &data;
        data.ads->Show();
    } catch (const std::exception& failure) {
        Logger::e(std::string("Show Interstitial exception: ") + failure.what());
    }
}

void AdmobManager::HandleOnAdOpening() {
    const InterstitialData* data = m_CurrentShowingInterstitialData;
    const InterstitialType type = data ? data->type : InterstitialType::NONE;
    Logger::d({ToString(type), " | Interstitial Admob HandleAdOpened event received"});
    LogEvents::Log(LogEvents::Format(LogEvents::FULL_SHOW_SUCCESS, type));
}

void AdmobManager::HandleOnAdClosed() {
    InterstitialData* data = m_CurrentShowingInterstitialData;
    const InterstitialType type = data ? data->type : InterstitialType::NONE;
    // The shown ad is dropped before PreLoadAds runs, so its placement no longer counts as loaded
    // and can be queued again. The record itself stays in the table.
    if (data && data->ads) {
        data->ads->Destroy();
        data->ads.reset();
    }
    Logger::d({ToString(type), " | Interstitial Admob HandleAdClosed event received"});
    if (GameManager* game = Game())
        game->PreLoadAds();
}

void AdmobManager::HandleOnAdLeavingApplication() {
    const InterstitialData* data = m_CurrentShowingInterstitialData;
    const InterstitialType type = data ? data->type : InterstitialType::NONE;
    Logger::d({ToString(type), " | Interstitial Admob HandleAdLeftApplication event received"});
    LogEvents::Log(LogEvents::Format(LogEvents::FULL_CLICKED, type));
    SetScreenType(ScreenType::CLICKED_ADS);
}

bool AdmobManager::IsInterstitialShowing() const {
    for (const auto& [type, data] : m_InterstitialDatas)
        if (data.ads && data.ads->IsShowing())
            return true;
    return false;
}

// Views.

const AdmobManager::InterstitialData* AdmobManager::record(InterstitialType type) const {
    auto it = m_InterstitialDatas.find(type);
    return it == m_InterstitialDatas.end() ? nullptr : &it->second;
}

// A placement leaves the queue before its load starts, so the one being loaded is given by
// currentRequestType instead.
std::vector<InterstitialType> AdmobManager::requestQueue() const {
    std::vector<InterstitialType> types;
    types.reserve(m_RequestingInterstitialList.size());
    for (const InterstitialData* data : m_RequestingInterstitialList)
        types.push_back(data->type);
    return types;
}

InterstitialType AdmobManager::currentRequestType() const {
    return m_CurrentRequestInterstitialData ? m_CurrentRequestInterstitialData->type
                                            : InterstitialType::NONE;
}

// The pointer is not cleared when the ad closes, so this names the last interstitial shown;
// IsInterstitialShowing tells whether one is still up.
InterstitialType AdmobManager::currentShowingType() const {
    return m_CurrentShowingInterstitialData ? m_CurrentShowingInterstitialData->type
                                            : InterstitialType::NONE;
}

std::string AdmobManager::bannerState() const {
    // Tested first because a view already exists while its load is pending and would otherwise
    // read as "failed".
    if (m_RequestingBanner)
        return "requesting";
    if (!m_BannerView)
        return "none";
    return m_BannerLoaded ? "loaded" : "failed";
}

std::string AdmobManager::interstitialState(InterstitialType type) const {
    const InterstitialData* data = record(type);
    if (!data)
        return "none";
    // The pending load is tested before the ad object, and showing before loaded. What is left, an
    // ad neither pending, showing nor loaded, reads as "failed"; a closed ad has been dropped and
    // reads as "none".
    if (data->isRequesting)
        return "requesting";
    if (!data->ads)
        return "none";
    if (data->ads->IsShowing())
        return "showing";
    return data->ads->IsLoaded() ? "loaded" : "failed";
}

nlohmann::json DescribeAds() {
    // These defaults keep the document's keys the same when there is no manager, which asking for
    // the state does not create. With a manager, the banner entry is replaced whole and gains its
    // request time and frame rate.
    nlohmann::json out = {{"banner", {{"state", "none"}}},
                          {"interstitials", nlohmann::json::object()},
                          {"queue", nlohmann::json::array()},
                          {"showing", nullptr}};
    if (!AdmobManager::s_InstanceExists())
        return out;
    const AdmobManager& ads = *AdmobManager::Instance();
    out["banner"] = {{"state", ads.bannerState()},
                     {"lastRequestTime", ads.lastTimeRequestBanner()},
                     {"frameRate", ads.currentFPS()}};
    // Placements not yet requested have no record and are left out, rather than listed as "none".
    for (InterstitialType type :
         {InterstitialType::LOST_FOCUS, InterstitialType::FIRST_ENTER_IN_GAME,
          InterstitialType::GAME_OVER, InterstitialType::PRESSED_BUTTON_HOME})
        if (ads.record(type))
            out["interstitials"][ToString(type)] = ads.interstitialState(type);
    for (InterstitialType type : ads.requestQueue())
        out["queue"].push_back(ToString(type));
    if (ads.IsInterstitialShowing())
        out["showing"] = ToString(ads.currentShowingType());
    return out;
}

} // namespace Orvo
