// The banner half of the ad client against a fake network: the request and its events, the
// once-per-second upkeep loop with its 90 s spacing, and the frame-rate watch fed by frames
// of chosen lengths.
#include "ads/AdmobManager.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/AdSettings.h"
#include "foundation/Consts.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/FakeAds.h"
#include "remoteconfig/RemoteConfigure.h"
#include "support/TestWorld.h"

namespace {

using Orvo::AdmobManager;
using Orvo::Consts;

constexpr const char* LOW_FRAME_RATE_LINE =
    "Frame rate is too low for using banner. It should be destroyed and request another one "
    "later!";

// A world of its own with the fake network installed and the ad client configured.
struct Rig {
    Rig() {
        Orvo::DeclareRemoteConfigSettings();
        engine::Settings::ResetToBuiltIn();
        engine::Services::Current().ads = &network;
        manager = AdmobManager::Instance();
        manager->Configure();
        manager->RequestBanner();
        engine::FakeAds::Loaded(*network.banners.at(0));
    }
    // Runs frames at `fps` (real and game time alike) until `until` seconds have passed.
    void RunAt(double fps, double until) {
        while (engine::Time::time() < until - 1e-6)
            w.world.Tick(1.0 / fps);
    }

    engine::FakeAds network;
    test::TestWorld w;
    AdmobManager* manager = nullptr;
};

class BannerTest : public ::testing::Test {
protected:
    BannerTest() {
        Orvo::DeclareRemoteConfigSettings();
        Orvo::DeclareAdSettings();
        engine::Settings::ResetToBuiltIn();
        const engine::Status applied = engine::Settings::Apply(
            {{"ads_banner_id", "banner-unit"}, {"ads_app_id", "app-id"}, {"ads_gohome_id", ""}});
        EXPECT_TRUE(applied) << applied.error();
        engine::Services::Current().ads = &ads;
        t.facebook.initialized = true;
        manager = AdmobManager::Instance();
        manager->Configure();
    }
    ~BannerTest() override { engine::Settings::ResetToBuiltIn(); }

    void RunAt(double fps, double until) {
        while (engine::Time::time() < until - 1e-6)
            t.world.Tick(1.0 / fps);
    }
    engine::FakeAds::Unit& Banner(size_t i = 0) { return *ads.banners.at(i); }
    int Events(const std::string& name) const {
        const auto& e = t.facebook.events();
        return static_cast<int>(std::count(e.begin(), e.end(), name));
    }

    engine::FakeAds ads;
    test::TestWorld t;
    AdmobManager* manager = nullptr;
};

TEST_F(BannerTest, ARequestLoadsAndTheLoadedBannerIsShown) {
    EXPECT_EQ(ads.appId, "app-id");
    // The loop's first pass runs at once, right after the scene loaded: no request.
    EXPECT_TRUE(ads.banners.empty());
    t.Step(30);
    const float requestedAt = engine::Time::time();
    manager->RequestBanner();
    ASSERT_EQ(ads.banners.size(), 1u);
    EXPECT_EQ(Banner().unitId, "banner-unit");
    EXPECT_TRUE(Banner().pauseAfterLoaded);
    EXPECT_TRUE(Banner().loading);
    EXPECT_EQ(manager->bannerState(), "requesting");
    EXPECT_EQ(manager->lastTimeRequestBanner(), requestedAt);
    EXPECT_EQ(Events("banner_load"), 1);

    Banner().visible = false;
    engine::FakeAds::Loaded(Banner());
    EXPECT_TRUE(manager->IsBannerLoaded());
    EXPECT_TRUE(Banner().visible);
    EXPECT_EQ(manager->bannerState(), "loaded");
    EXPECT_EQ(Events("banner_loaded"), 1);
    EXPECT_TRUE(engine::Log::Contains("Banner Admob HandleAdLoaded event received"));

    // A request while a banner is loaded only moves the time of the last request.
    t.Step(60);
    manager->RequestBanner();
    EXPECT_EQ(ads.banners.size(), 1u);
    EXPECT_FALSE(manager->requestingBanner());
    EXPECT_EQ(manager->lastTimeRequestBanner(), engine::Time::time());
    EXPECT_EQ(Events("banner_load"), 1);
}

TEST_F(BannerTest, AFailedBannerStaysUntilTheLoopRequestsAgainAfterNinetySeconds) {
    manager->RequestBanner();
    engine::FakeAds::Failed(Banner(), "No fill");
    EXPECT_TRUE(engine::Log::Contains(
        "Banner Admob HandleFailedToReceiveAd event received with message: No fill"));
    EXPECT_EQ(Events("banner_failed"), 1);
    EXPECT_EQ(manager->bannerState(), "failed");
    EXPECT_FALSE(Banner().destroyed);

    RunAt(60, 90.5);
    EXPECT_EQ(ads.banners.size(), 1u);
    RunAt(60, 91.1);
    ASSERT_EQ(ads.banners.size(), 2u);
    EXPECT_TRUE(Banner(0).destroyed);
    EXPECT_TRUE(Banner(1).loading);
    EXPECT_NEAR(manager->lastTimeRequestBanner(), 91.0f, 0.02f);
}

TEST_F(BannerTest, AnEmptyIdentifierLoadsNothingAndEachRetryReadsThePreferenceAfresh) {
    t.prefs.SetString(Consts::PREFS_ADS_BANNER_ID, "");
    manager->RequestBanner();
    EXPECT_TRUE(ads.banners.empty());
    EXPECT_FALSE(manager->requestingBanner());
    EXPECT_EQ(Events("banner_load"), 0);

    RunAt(60, 50);
    t.prefs.SetString(Consts::PREFS_ADS_BANNER_ID, "remote-unit");
    RunAt(60, 90.5);
    EXPECT_TRUE(ads.banners.empty());
    RunAt(60, 91.1);
    ASSERT_EQ(ads.banners.size(), 1u);
    EXPECT_EQ(Banner().unitId, "remote-unit");
}

// The first sample of the first window is 0 (the meter has not measured yet): a steady 48
// frames per second averages exactly 45 and keeps the banner, 47 averages 44.06 and drops it
// at the sixteenth pass.
TEST(BannerFrameRateTest, TheFirstWindowKeepsTheBannerAtAnAverageOfExactlyFortyFive) {
    struct Case {
        double fps;
        bool kept;
    } cases[] = {{48, true}, {47, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        Rig rig;
        AdmobManager& m = *rig.manager;
        rig.RunAt(c.fps, 14.5);
        EXPECT_EQ(m.bannerFrameCount(), 15);
        EXPECT_TRUE(m.IsBannerLoaded());
        rig.RunAt(c.fps, 15.5);
        EXPECT_EQ(m.currentFPS(), static_cast<float>(c.fps));
        EXPECT_EQ(m.bannerFrameCount(), 0);
        EXPECT_EQ(m.bannerTotalFrameRate(), 0.0f);
        EXPECT_EQ(m.IsBannerLoaded(), c.kept);
        EXPECT_EQ(rig.network.banners.at(0)->destroyed, !c.kept);
        EXPECT_EQ(engine::Log::Contains(LOW_FRAME_RATE_LINE), !c.kept);
        EXPECT_EQ(m.bannerState(), c.kept ? "loaded" : "none");
    }
}

// A banner dropped 15 s after its request waits until more than 90 s have passed since
// then; one dropped 127 s after it is requested again at the next pass.
TEST(BannerFrameRateTest, ADroppedBannerIsRequestedAgainOnceNinetySecondsHavePassed) {
    struct Case {
        double lowFrom;
        double droppedAt;
        double requestedAt;
    } cases[] = {{0.0, 15.0, 91.0}, {112.0, 127.0, 128.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.droppedAt);
        Rig rig;
        AdmobManager& m = *rig.manager;
        rig.RunAt(60, c.lowFrom);
        rig.RunAt(30, c.droppedAt - 0.5);
        EXPECT_TRUE(m.IsBannerLoaded());
        rig.RunAt(30, c.droppedAt + 0.5);
        EXPECT_FALSE(m.IsBannerLoaded());
        EXPECT_FALSE(m.hasBannerView());
        rig.RunAt(60, c.requestedAt - 0.5);
        EXPECT_EQ(rig.network.banners.size(), 1u);
        rig.RunAt(60, c.requestedAt + 0.5);
        ASSERT_EQ(rig.network.banners.size(), 2u);
        EXPECT_NEAR(m.lastTimeRequestBanner(), c.requestedAt, 0.05);
    }
}

TEST_F(BannerTest, OpeningAndLeavingTheAppFromTheBannerAreRecorded) {
    auto* game = t.world.CreateGameObject("GameManager")->AddComponent<Orvo::GameManager>();
    game->SetEnabled(false);
    manager->RequestBanner();
    engine::FakeAds::Loaded(Banner());
    engine::FakeAds::Opening(Banner());
    EXPECT_EQ(Events("banner_show_success"), 1);
    EXPECT_TRUE(engine::Log::Contains("Admob HandleAdOpened event received"));
    EXPECT_EQ(game->screenType(), Orvo::ScreenType::NORMAL);
    engine::FakeAds::LeftApplication(Banner());
    EXPECT_EQ(Events("banner_clicked"), 1);
    EXPECT_EQ(game->screenType(), Orvo::ScreenType::CLICKED_ADS);
    engine::FakeAds::Closed(Banner());
    EXPECT_TRUE(engine::Log::Contains("Admob HandleAdClosed event received"));
    EXPECT_TRUE(manager->IsBannerLoaded());
}

} // namespace
