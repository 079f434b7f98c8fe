// The desktop ad network: loads answer after their latency as the fill rate says, destroyed
// ads stay silent, a shown interstitial takes the focus in the next frame and gives it back
// once, through the game's presenter or without one, and a pressed banner visits the ad.
#include "platform/services/DesktopAds.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/AdSettings.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "support/TestWorld.h"

namespace {

using engine::DesktopAds;

// Records every focus change with the frame it was delivered in.
class FocusRecorder : public engine::Behaviour {
public:
    void OnApplicationFocus(bool hasFocus) override {
        // The frame is read from the current world at the moment of delivery, so a test can check
        // the exact frame and not only the order.
        changes.emplace_back(engine::World::Current()->clock().frame, hasFocus);
    }
    std::vector<std::pair<uint64_t, bool>> changes;
};

// The events an ad raised, in order, with the frame of each.
struct EventLog {
    // Entry i of names and entry i of frames describe the same event, because Add fills both. The
    // message keeps only the text of the latest failure.
    std::vector<std::string> names;
    std::vector<uint64_t> frames;
    std::string message;

    // The handlers hold a pointer to this log, so the log must stay in place for as long as a
    // subscribed ad can still raise events.
    engine::AdHandlers Handlers() {
        engine::AdHandlers h;
        h.loaded = [this] { Add("loaded"); };
        h.failedToLoad = [this](const std::string& m) {
            message = m;
            Add("failed");
        };
        h.opening = [this] { Add("opening"); };
        h.closed = [this] { Add("closed"); };
        h.leavingApplication = [this] { Add("left"); };
        return h;
    }
    void Add(const char* name) {
        names.emplace_back(name);
        frames.push_back(engine::World::Current()->clock().frame);
    }
};

// A presenter that records what it was asked to draw and lets the test act as the player.
class RecordingPresenter : public engine::AdPresenter {
public:
    void ShowBanner(const engine::BannerRequest& request) override { banner = request; }
    // Only the banner with the matching id is cleared, so a late hide for an older banner cannot
    // wipe a newer one. An id of 0 afterwards is how the tests read "nothing is drawn".
    void HideBanner(uint64_t id) override {
        if (banner.id == id)
            banner = {};
    }
    // Accepts the ad but does not call opened. The test does that itself through the stored
    // request, which lets it place frames between the request and the popup.
    bool OpenInterstitial(const engine::InterstitialRequest& request) override {
        interstitial = request;
        ++opens;
        return true;
    }
    // Only notes the request. Nothing is closed until the test calls the stored closed callback.
    void CloseInterstitial(uint64_t id) override { closeRequests.push_back(id); }

    engine::BannerRequest banner;
    engine::InterstitialRequest interstitial;
    int opens = 0;
    std::vector<uint64_t> closeRequests;
};

class AdsDesktopTest : public ::testing::Test {
protected:
    AdsDesktopTest() {
        focus = t.world.CreateGameObject("Focus")->AddComponent<FocusRecorder>();
        t.Step();
    }

    // Needs ads with a fill of 1.0 and a latency of at most one second: at 60 frames a second that
    // is 60 frames, and the 61st leaves one to spare. The log then starts with "loaded", so the
    // events of the show begin at index 1.
    std::unique_ptr<engine::InterstitialAd> LoadedInterstitial(DesktopAds& ads, EventLog& log) {
        auto ad = ads.CreateInterstitial("unit");
        ad->Subscribe(log.Handlers());
        ad->LoadAd();
        t.Step(61);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }

    test::TestWorld t;
    FocusRecorder* focus = nullptr;
};

TEST_F(AdsDesktopTest, LoadsAnswerAfterTheirLatencyAsTheFillSays) {
    // A fill outside 0 to 1 acts like the nearer end: -3.0 never fills and 7.0 always does.
    struct Case {
        double fill;
        const char* expected;
    } cases[] = {{1.0, "loaded"}, {0.0, "failed"}, {-3.0, "failed"}, {7.0, "loaded"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        // The options are, in order, fill, latency in seconds, failure message, headless and seed.
        DesktopAds ads({c.fill, 0.5, "Nothing to show", false, 0});
        EventLog banner;
        EventLog interstitial;
        auto bannerAd = ads.CreateBanner("b", engine::BannerSize::AnchoredAdaptivePortraitFullWidth,
                                         engine::BannerPosition::Bottom);
        auto fullAd = ads.CreateInterstitial("i");
        bannerAd->Subscribe(banner.Handlers());
        fullAd->Subscribe(interstitial.Handlers());
        const uint64_t start = t.frame();
        bannerAd->LoadAd();
        fullAd->LoadAd();
        // Half a second is 30 frames, so after 29 neither ad may have answered and the next frame
        // must bring both answers.
        t.Step(29);
        EXPECT_TRUE(banner.names.empty());
        EXPECT_FALSE(fullAd->IsLoaded());
        t.Step();
        // These two stop the test on a mismatch, because frames[0] is read below and would not
        // exist without an event.
        ASSERT_EQ(banner.names, std::vector<std::string>{c.expected});
        ASSERT_EQ(interstitial.names, std::vector<std::string>{c.expected});
        EXPECT_EQ(banner.frames[0], start + 30);
        EXPECT_EQ(fullAd->IsLoaded(), std::string(c.expected) == "loaded");
        if (std::string(c.expected) == "failed") {
            EXPECT_EQ(interstitial.message, "Nothing to show");
        }
    }
}

TEST_F(AdsDesktopTest, PartialFillIsDecidedByACounterAndLeavesTheGameRandomAlone) {
    auto fills = [this](uint64_t seed) {
        DesktopAds ads({0.5, 0.0, "No fill", false, seed});
        std::vector<bool> filled;
        // The ads are kept alive until their answers are read, since a destroyed ad would never
        // answer. With a latency of 0.0 one step is enough for all 200.
        std::vector<std::unique_ptr<engine::InterstitialAd>> kept;
        for (int i = 0; i < 200; ++i) {
            kept.push_back(ads.CreateInterstitial("i"));
            kept.back()->LoadAd();
        }
        t.Step();
        for (const auto& ad : kept)
            filled.push_back(ad->IsLoaded());
        return filled;
    };
    engine::Random::Seed(42);
    // The reference value is the first draw after seeding with 42. Seeding again and running the
    // 200 loads before the next draw must give the same value, which shows that the ads take
    // nothing from the game's generator.
    const uint64_t next = [] {
        engine::Random::Seed(42);
        return engine::Random::NextBits();
    }();
    engine::Random::Seed(42);
    const std::vector<bool> first = fills(7);
    EXPECT_EQ(engine::Random::NextBits(), next);
    // The same seed repeats the same pattern of fills in a new network, and another seed gives a
    // different one.
    EXPECT_EQ(fills(7), first);
    EXPECT_NE(fills(8), first);
    const long count = std::count(first.begin(), first.end(), true);
    // 200 loads at one half give 100 on average with a standard deviation of about 7, so the
    // bounds lie more than four deviations away. The seed is fixed, so the count does not change
    // from run to run.
    EXPECT_GT(count, 70);
    EXPECT_LT(count, 130);
}

TEST_F(AdsDesktopTest, DestroyedAdsAndReplacedLoadsRaiseNothing) {
    DesktopAds ads({1.0, 1.0, "No fill", false, 0});
    EventLog log;
    auto ad = ads.CreateInterstitial("i");
    ad->Subscribe(log.Handlers());
    ad->LoadAd();
    t.Step(30);
    // A second load replaces the first: one answer, a second after the second load.
    ad->LoadAd();
    // The first load would have answered 30 frames after the second one began. Waiting 45 passes
    // that moment in silence, and 15 more reach the 60 frames of the second load.
    t.Step(45);
    EXPECT_TRUE(log.names.empty());
    t.Step(15);
    EXPECT_EQ(log.names, std::vector<std::string>{"loaded"});

    auto banner = ads.CreateBanner("b", engine::BannerSize::AnchoredAdaptivePortraitFullWidth,
                                   engine::BannerPosition::Bottom);
    EventLog bannerLog;
    banner->Subscribe(bannerLog.Handlers());
    banner->LoadAd();
    banner->Destroy();
    // 90 frames go well past the latency of 60, so an answer that outlived Destroy would show up
    // here.
    t.Step(90);
    EXPECT_TRUE(bannerLog.names.empty());
}

TEST_F(AdsDesktopTest, WithoutAPresenterAShownAdTakesTheFocusAndClosesAfterThreeSeconds) {
    DesktopAds ads({1.0, 1.0, "No fill", false, 0});
    EventLog log;
    auto ad = LoadedInterstitial(ads, log);
    const uint64_t shownAt = t.frame();
    // Showing uses up the loaded ad at once: IsShowing is true and IsLoaded false in the same
    // frame, although the opening event and the loss of focus come one frame later.
    ad->Show();
    EXPECT_TRUE(ad->IsShowing());
    EXPECT_FALSE(ad->IsLoaded());
    // A second Show while the ad is up does nothing, which is why the log below holds a single
    // "opening".
    ad->Show();
    // The three seconds are counted from Show and not from the opening event: the ad is still up
    // after 179 frames and closes on the 180th.
    t.Step(179);
    EXPECT_TRUE(ad->IsShowing());
    t.Step();
    EXPECT_FALSE(ad->IsShowing());
    EXPECT_EQ(log.names, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(log.frames[1], shownAt + 1);
    EXPECT_EQ(log.frames[2], shownAt + 180);
    EXPECT_EQ(focus->changes, (std::vector<std::pair<uint64_t, bool>>{{shownAt + 1, false},
                                                                      {shownAt + 180, true}}));
}

TEST_F(AdsDesktopTest, APresentedAdReportsThroughItsRequest) {
    for (bool headless : {false, true}) {
        SCOPED_TRACE(headless);
        DesktopAds ads({1.0, 1.0, "No fill", headless, 0});
        RecordingPresenter presenter;
        ads.SetPresenter(&presenter);
        EventLog log;
        // The recorder belongs to the fixture and lives through both rounds, so the changes of the
        // first are dropped before the second.
        focus->changes.clear();
        auto ad = LoadedInterstitial(ads, log);
        ad->Show();
        ASSERT_EQ(presenter.opens, 1);
        EXPECT_EQ(presenter.interstitial.unitId, "unit");
        EXPECT_EQ(presenter.interstitial.closeButtonDelay, 2.0);
        // A headless run asks for an automatic close after three seconds. RecordingPresenter has
        // no timer, so in both rounds the ad closes only when the test says so.
        EXPECT_EQ(presenter.interstitial.autoCloseSeconds, headless ? 3.0 : 0.0);

        // The popup appears a few frames later; the focus goes in the frame after that.
        t.Step(5);
        // Show has only asked the presenter so far. The focus stays until the presenter reports
        // that the ad has opened.
        EXPECT_TRUE(focus->changes.empty());
        const uint64_t openedAt = t.frame();
        presenter.interstitial.opened();
        // Repeated reports are ignored, here and for closed below, so the focus is taken once and
        // returned once.
        presenter.interstitial.opened();
        t.Step();
        EXPECT_EQ(focus->changes, (std::vector<std::pair<uint64_t, bool>>{{openedAt + 1, false}}));
        // A click adds "left" between opening and closing but causes no focus change of its own,
        // since the ad already holds the focus.
        presenter.interstitial.clicked();
        t.Step(20);
        const uint64_t closedAt = t.frame();
        presenter.interstitial.closed();
        presenter.interstitial.closed();
        t.Step(2);
        EXPECT_EQ(log.names, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
        EXPECT_EQ(focus->changes, (std::vector<std::pair<uint64_t, bool>>{{openedAt + 1, false},
                                                                          {closedAt + 1, true}}));
        EXPECT_FALSE(ad->IsShowing());
        // The presenter was declared after the ads and is destroyed first, so it is detached while
        // both still exist.
        ads.SetPresenter(nullptr);
    }
}

TEST_F(AdsDesktopTest, DestroyingAShownAdClosesItSilentlyAndGivesTheFocusBack) {
    DesktopAds ads({1.0, 1.0, "No fill", false, 0});
    RecordingPresenter presenter;
    ads.SetPresenter(&presenter);
    EventLog log;
    auto ad = LoadedInterstitial(ads, log);
    ad->Show();
    presenter.interstitial.opened();
    t.Step(3);
    ad->Destroy();
    // Destroy asks the presenter to close the popup by the id of the request it was given.
    EXPECT_EQ(presenter.closeRequests, std::vector<uint64_t>{presenter.interstitial.id});
    // The presenter still holds the callbacks of its request and may report late. After Destroy
    // such a report must raise no "closed" event, and neither it nor the reset below may return
    // the focus a second time.
    presenter.interstitial.closed();
    ad.reset();
    t.Step(3);
    EXPECT_EQ(log.names, (std::vector<std::string>{"loaded", "opening"}));
    ASSERT_EQ(focus->changes.size(), 2u);
    EXPECT_TRUE(focus->changes[1].second);
}

TEST_F(AdsDesktopTest, ABannerIsDrawnWhileLoadedAndVisibleAndAPressVisitsTheAd) {
    DesktopAds ads({1.0, 1.0, "No fill", false, 0});
    RecordingPresenter presenter;
    EventLog log;
    auto banner = ads.CreateBanner("b", engine::BannerSize::AnchoredAdaptivePortraitFullWidth,
                                   engine::BannerPosition::Bottom);
    banner->Subscribe(log.Handlers());
    banner->LoadAd();
    t.Step(61);
    // A presenter installed after the load still gets the banner.
    ads.SetPresenter(&presenter);
    ASSERT_NE(presenter.banner.id, 0u);
    EXPECT_EQ(presenter.banner.unitId, "b");
    // Hiding takes the banner off the presenter but keeps it loaded, so Show draws it again
    // without another load.
    banner->Hide();
    EXPECT_EQ(presenter.banner.id, 0u);
    banner->Show();
    ASSERT_NE(presenter.banner.id, 0u);

    const uint64_t pressedAt = t.frame();
    presenter.banner.clicked();
    // The second press falls into the visit that the first one started and adds no events. The
    // visit lasts 30 frames from the press, and the 40 steps cover it.
    presenter.banner.clicked();
    t.Step(40);
    EXPECT_EQ(log.names, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
    EXPECT_EQ(log.frames[1], pressedAt + 1);
    EXPECT_EQ(log.frames[3], pressedAt + 30);
    EXPECT_EQ(focus->changes, (std::vector<std::pair<uint64_t, bool>>{{pressedAt + 1, false},
                                                                      {pressedAt + 30, true}}));

    banner->Destroy();
    EXPECT_EQ(presenter.banner.id, 0u);
    ads.SetPresenter(nullptr);
}

TEST_F(AdsDesktopTest, OptionsComeFromTheSettings) {
    Orvo::DeclareAdSettings();
    engine::Settings::ResetToBuiltIn();
    // Headless and the seed come from the arguments, while fill, latency and failure message come
    // from the settings.
    DesktopAds::Options defaults = Orvo::DesktopAdOptionsFromSettings(false, 3);
    EXPECT_EQ(defaults.fill, 1.0);
    EXPECT_EQ(defaults.latencySeconds, 1.0);
    EXPECT_EQ(defaults.failureMessage, "No fill");
    EXPECT_EQ(defaults.seed, 3u);
    const engine::Status applied = engine::Settings::Apply(
        {{"ad_fill", 0}, {"ad_latency_seconds", 2.5}, {"ad_failure_message", "Offline"}});
    ASSERT_TRUE(applied) << applied.error();
    DesktopAds::Options set = Orvo::DesktopAdOptionsFromSettings(true, 0);
    EXPECT_EQ(set.fill, 0.0);
    EXPECT_EQ(set.latencySeconds, 2.5);
    EXPECT_EQ(set.failureMessage, "Offline");
    EXPECT_TRUE(set.headless);
    // The settings are shared by the whole process, so the values applied here are undone for the
    // tests that follow.
    engine::Settings::ResetToBuiltIn();
}

} // namespace
