// The interstitial half of the ad client: the one-at-a-time request queue, the crediting of
// load and show events to the current records, the screen type and the preload after a
// close; and, on the real play scene, the start-up's wait for the first interstitial.
#include "ads/AdmobManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AdSettings.h"
#include "foundation/Consts.h"
#include "game/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/FakeAds.h"
#include "remoteconfig/RemoteConfigure.h"
#include "support/GameFixture.h"
#include "support/TestWorld.h"

namespace {

using Orvo::AdmobManager;
using Orvo::InterstitialType;
using Orvo::ScreenType;
using Type = InterstitialType;

// Puts the settings into a known state: the declarations come first so that the keys exist, the
// reset drops what an earlier call or test applied, and then the given units go on top. A key that
// is not in `units` keeps its built-in value, so a test that needs a unit to be empty has to say
// so. A refused value is reported but does not stop the test.
void UseUnits(const nlohmann::json& units) {
    Orvo::DeclareRemoteConfigSettings();
    Orvo::DeclareAdSettings();
    engine::Settings::ResetToBuiltIn();
    const engine::Status applied = engine::Settings::Apply(units);
    EXPECT_TRUE(applied) << applied.error();
}

class InterstitialTest : public ::testing::Test {
protected:
    // Order matters here: units and network have to be in place before the game manager is
    // created, because waking it already sends a request through the ad client.
    InterstitialTest() {
        // The game manager asks for the first-entry ad when it wakes: its unit is empty, so
        // that request ends at once and the queue starts empty.
        UseUnits({{"ads_gohome_id", ""},
                  {"ads_gameover_id", "unit-gameover"},
                  {"ads_backtoground_id", "unit-backtoground"},
                  {"ads_home_id", "unit-home"}});
        engine::Services::Current().ads = &ads;
        t.facebook.initialized = true;
        game = t.world.CreateGameObject("GameManager")->AddComponent<Orvo::GameManager>();
        game->SetEnabled(false);
        manager = AdmobManager::Instance();
        t.Step();
    }
    // The body runs before the members are destroyed, so the settings are back to built-in values
    // while the world still exists, and the next test does not inherit these units.
    ~InterstitialTest() override { engine::Settings::ResetToBuiltIn(); }

    std::vector<std::string> Events() const { return t.facebook.events(); }
    // Lists the unit of each interstitial the network was asked for, in creation order. Failed and
    // destroyed ones stay in the list, so it is a history of requests and not of what can be shown
    // now.
    std::vector<std::string> LoadedUnits() const {
        std::vector<std::string> units;
        for (const auto& u : ads.interstitials)
            units.push_back(u->unitId);
        return units;
    }
    // Answers the load under way and lets the queue move on.
    void AnswerLoad(bool filled = true) {
        // The fatal check leaves only this helper, not the calling test. A caller that depends on
        // the answer needs a check of its own, as LoadType has.
        engine::FakeAds::Unit* loading = ads.LoadingInterstitial();
        ASSERT_NE(loading, nullptr);
        if (filled)
            engine::FakeAds::Loaded(*loading);
        else
            engine::FakeAds::Failed(*loading, "No fill");
        // The answer alone does not start the next load: the queue goes on when the world runs a
        // frame.
        t.Step();
    }
    // Expects an idle queue. AnswerLoad answers whichever load is under way, so if another type
    // were loading, that one would get the answer and the check on `type` would fail.
    void LoadType(Type type) {
        manager->RequestInterstitial(type);
        AnswerLoad();
        ASSERT_TRUE(manager->IsInterstitialLoaded(type));
    }
    // The index follows the order of creation and stays valid after the ad client destroys the
    // unit, which lets tests look at `destroyed` and `shows` afterwards. An index that is too
    // large throws.
    engine::FakeAds::Unit& Unit(size_t i) { return *ads.interstitials.at(i); }

    // Declared before the world so that it is destroyed after it: the services hold a plain
    // pointer to this object while the world is being torn down.
    engine::FakeAds ads;
    test::TestWorld t;
    Orvo::GameManager* game = nullptr;
    AdmobManager* manager = nullptr;
};

TEST_F(InterstitialTest, TheQueueLoadsOneTypeAtATimeInRequestOrder) {
    EXPECT_FALSE(manager->handlingRequests());
    for (Type type : {Type::GAME_OVER, Type::LOST_FOCUS, Type::PRESSED_BUTTON_HOME})
        manager->RequestInterstitial(type);
    // GAME_OVER is missing because it started loading at once: the queue holds what still waits,
    // not the request being handled.
    EXPECT_EQ(manager->requestQueue(),
              (std::vector<Type>{Type::LOST_FOCUS, Type::PRESSED_BUTTON_HOME}));
    for (int i = 0; i < 3; ++i) {
        // Five frames without an answer must not start a second load. On pass i the network has
        // therefore seen i + 1 interstitials, with one of them still loading.
        t.Step(5);
        EXPECT_EQ(ads.LoadingInterstitialCount(), 1);
        EXPECT_EQ(ads.interstitials.size(), static_cast<size_t>(i + 1));
        // The second load, LOST_FOCUS, is the one that fails. The third still starts afterwards,
        // which shows that a failure moves the queue on just as a success does.
        AnswerLoad(i != 1);
    }
    EXPECT_FALSE(manager->handlingRequests());
    EXPECT_TRUE(manager->requestQueue().empty());
    EXPECT_EQ(LoadedUnits(),
              (std::vector<std::string>{"unit-gameover", "unit-backtoground", "unit-home"}));
    // The strict alternation of a load event and its result also proves the order: the load of one
    // type is not recorded before the previous type has been answered.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"gameover_full__load", "gameover_full__loaded",
                                        "backtoground_full__load", "backtoground_full__failed",
                                        "home_full__load", "home_full__loaded"}));
    EXPECT_TRUE(engine::Log::Contains("Add requesting interstitial:  GAME_OVER "));
    EXPECT_TRUE(engine::Log::Contains("Requesting Interstitial  LOST_FOCUS "));
    EXPECT_TRUE(engine::Log::Contains(
        "LOST_FOCUS  | Interstitial Admob HandleFailedToReceiveAd event received with message: "
        "No fill "));
    // A failed load keeps its ad object, not loaded, and is not tried again by itself.
    EXPECT_EQ(manager->interstitialState(Type::LOST_FOCUS), "failed");
    EXPECT_EQ(manager->interstitialState(Type::GAME_OVER), "loaded");
    t.Step(120);
    EXPECT_EQ(ads.interstitials.size(), 3u);
}

// The type being loaded has already left the queue, so asking for it again adds it as a new entry
// instead of being taken for a duplicate.
TEST_F(InterstitialTest, ATypeRequestedTwiceWhileLoadingLoadsAgainAfterTheFirstLoad) {
    manager->RequestInterstitial(Type::GAME_OVER);
    manager->RequestInterstitial(Type::GAME_OVER);
    EXPECT_EQ(manager->requestQueue(), std::vector<Type>{Type::GAME_OVER});
    t.Step(3);
    EXPECT_EQ(ads.interstitials.size(), 1u);
    AnswerLoad();
    // The second request was queued while nothing was loaded yet. When its turn comes it is
    // carried out even though the type has loaded meanwhile: the ready ad is destroyed and a new
    // one takes its place.
    ASSERT_EQ(ads.interstitials.size(), 2u);
    EXPECT_TRUE(Unit(0).destroyed);
    EXPECT_TRUE(Unit(1).loading);
    EXPECT_EQ(manager->interstitialState(Type::GAME_OVER), "requesting");
    AnswerLoad();
    EXPECT_TRUE(manager->IsInterstitialLoaded(Type::GAME_OVER));
    const std::vector<std::string> events = Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "gameover_full__load"), 2);
}

TEST_F(InterstitialTest, ALoadedTypeIsNotQueuedAndTheSequenceEndsAtOnce) {
    LoadType(Type::GAME_OVER);
    // Loading the ad writes log lines too; clearing them ties the line searched for below to the
    // second request.
    engine::Log::ClearRecent();
    manager->RequestInterstitial(Type::GAME_OVER);
    EXPECT_FALSE(manager->handlingRequests());
    EXPECT_TRUE(manager->requestQueue().empty());
    EXPECT_EQ(ads.interstitials.size(), 1u);
    // Searches for a whole line, so the double spaces around the type and the trailing space are
    // part of what is checked.
    const std::vector<std::string> lines = engine::Log::RecentLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Is Interstitial Loaded:  GAME_OVER  -  True "),
              lines.end());
}

TEST_F(InterstitialTest, AllIdentifiersEmptyEmptiesTheQueueWithoutWaitingAFrame) {
    for (const char* key :
         {"ads_gohome_id", "ads_gameover_id", "ads_backtoground_id", "ads_home_id"}) {
        // Overrides the units the fixture applied, leaving all four types without an identifier.
        ASSERT_TRUE(engine::Settings::SetFromText(key, ""));
    }
    for (Type type :
         {Type::FIRST_ENTER_IN_GAME, Type::GAME_OVER, Type::LOST_FOCUS, Type::PRESSED_BUTTON_HOME})
        manager->RequestInterstitial(type);
    // No frame has run since the requests. A type without an identifier is finished inside the
    // call, so four of them in a row neither leave the sequence running nor leave anything
    // waiting.
    EXPECT_FALSE(manager->handlingRequests());
    EXPECT_TRUE(manager->requestQueue().empty());
    EXPECT_TRUE(ads.interstitials.empty());
    EXPECT_FALSE(manager->IsInterstitialLoaded(Type::GAME_OVER));
    // A saved identifier wins over the built-in one: a remote value takes effect.
    t.prefs.SetString(Orvo::Consts::PREFS_ADS_FULL_GAMEOVER_ID, "remote-gameover");
    manager->RequestInterstitial(Type::GAME_OVER);
    // The built-in setting for this type is still empty here, so the load can only come from the
    // saved preference, read at the time of the request.
    EXPECT_EQ(LoadedUnits(), std::vector<std::string>{"remote-gameover"});
}

TEST_F(InterstitialTest, ShowingRecordsTheScreenTypeAndCreditsTheShowEvents) {
    // Nothing is loaded yet: the attempt is logged, but the screen type must stay as it was, or
    // the game would believe an ad covers it.
    manager->ShowInterstitial(Type::GAME_OVER);
    EXPECT_EQ(game->screenType(), ScreenType::NORMAL);
    EXPECT_TRUE(engine::Log::Contains("Show Admob Interstitial!"));

    // Loaded one after another, so units 0, 1 and 2 belong to the types in this order.
    for (Type type : {Type::GAME_OVER, Type::LOST_FOCUS, Type::PRESSED_BUTTON_HOME})
        LoadType(type);
    manager->ShowInterstitial(Type::GAME_OVER);
    EXPECT_EQ(game->screenType(), ScreenType::SHOWING_ADS);
    EXPECT_EQ(Unit(0).shows, 1);
    EXPECT_TRUE(manager->IsInterstitialShowing());
    EXPECT_EQ(manager->interstitialState(Type::GAME_OVER), "showing");

    engine::FakeAds::Opening(Unit(0));
    engine::FakeAds::LeftApplication(Unit(0));
    EXPECT_EQ(game->screenType(), ScreenType::CLICKED_ADS);
    engine::FakeAds::Closed(Unit(0));
    EXPECT_TRUE(Unit(0).destroyed);
    EXPECT_FALSE(manager->IsInterstitialShowing());
    EXPECT_TRUE(
        engine::Log::Contains("GAME_OVER  | Interstitial Admob HandleAdClosed event received "));
    // The three loads above left six events, a load and a loaded for each type. The last three
    // therefore come from opening, from leaving the app and from the preload that the close
    // starts.
    const std::vector<std::string> events = Events();
    EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
              (std::vector<std::string>{"gameover_full__show_success", "gameover_full__clicked",
                                        "gameover_full__load"}));
    // The close preloads what is not loaded: only the shown type, which loads at once.
    EXPECT_EQ(manager->interstitialState(Type::GAME_OVER), "requesting");
    // Three units from the loads above plus one preload. The other two types are still loaded, so
    // the close does not ask for them again.
    EXPECT_EQ(ads.interstitials.size(), 4u);
    EXPECT_EQ(Unit(3).unitId, "unit-gameover");
}

TEST_F(InterstitialTest, AfterACloseThePreloadQueuesEveryTypeNotLoadedInItsOrder) {
    // The fixture leaves the first-entry unit empty; this test needs it to load, so all four units
    // are set anew.
    UseUnits({{"ads_gohome_id", "unit-gohome"},
              {"ads_gameover_id", "unit-gameover"},
              {"ads_backtoground_id", "unit-backtoground"},
              {"ads_home_id", "unit-home"}});
    LoadType(Type::FIRST_ENTER_IN_GAME);
    manager->ShowInterstitial(Type::FIRST_ENTER_IN_GAME);
    engine::FakeAds::Opening(Unit(0));
    engine::FakeAds::Closed(Unit(0));
    // None of the other three types was loaded, so the preload asks for all of them: the first is
    // already loading and two wait behind it.
    EXPECT_EQ(manager->currentRequestType(), Type::GAME_OVER);
    EXPECT_EQ(manager->requestQueue(),
              (std::vector<Type>{Type::LOST_FOCUS, Type::PRESSED_BUTTON_HOME}));
    // The first-entry ad is never asked for again: a second show does nothing.
    manager->ShowInterstitial(Type::FIRST_ENTER_IN_GAME);
    EXPECT_EQ(Unit(0).shows, 1);
    // The closed event leaves the screen type as the show set it, and the second show, having no
    // ad, does not change it either.
    EXPECT_EQ(game->screenType(), ScreenType::SHOWING_ADS);
}

TEST_F(InterstitialTest, AFailingShowIsLoggedAndTheGameGoesOn) {
    LoadType(Type::GAME_OVER);
    ads.throwOnShow = true;
    manager->ShowInterstitial(Type::GAME_OVER);
    EXPECT_TRUE(
        engine::Log::Contains("Show Interstitial exception: the ad's activity could not start"));
    // The screen type is set although the show throws, whereas the ad does not count as showing.
    // The exception must not leave ShowInterstitial.
    EXPECT_EQ(game->screenType(), ScreenType::SHOWING_ADS);
    EXPECT_FALSE(manager->IsInterstitialShowing());
    t.Step();
}

TEST_F(InterstitialTest, TheStateDocumentListsTheBannerTheRecordsAndTheQueue) {
    manager->RequestInterstitial(Type::GAME_OVER);
    manager->RequestInterstitial(Type::LOST_FOCUS);
    // The document is a snapshot, so it is fetched again below once the state has changed.
    // PRESSED_BUTTON_HOME has no entry among the interstitials.
    nlohmann::json doc = Orvo::DescribeAds();
    EXPECT_EQ(doc["banner"]["state"], "none");
    EXPECT_EQ(doc["interstitials"], (nlohmann::json{{"FIRST_ENTER_IN_GAME", "none"},
                                                    {"GAME_OVER", "requesting"},
                                                    {"LOST_FOCUS", "none"}}));
    EXPECT_EQ(doc["queue"], nlohmann::json::array({"LOST_FOCUS"}));
    EXPECT_TRUE(doc["showing"].is_null());
    // Finishes GAME_OVER and, through the frame it runs, starts LOST_FOCUS, which is why the
    // second document shows that type as requesting.
    AnswerLoad();
    manager->ShowInterstitial(Type::GAME_OVER);
    doc = Orvo::DescribeAds();
    EXPECT_EQ(doc["showing"], "GAME_OVER");
    EXPECT_EQ(doc["interstitials"]["GAME_OVER"], "showing");
    EXPECT_EQ(doc["interstitials"]["LOST_FOCUS"], "requesting");
}

// The whole play scene with the desktop network: the start-up waits for the first-entry ad
// until it has loaded, but never past 7 s after the scene was loaded, then shows it.
TEST(InterstitialSceneTest, TheStartUpWaitsForTheFirstAdAtMostUntilSevenSeconds) {
    // The cases are an ad that loads after half a second, one that fails after half a second, and
    // one whose 20 s latency outlasts the 7 s limit. `shown` is the expected outcome.
    struct Case {
        double fill;
        double latency;
        bool shown;
    } cases[] = {{1.0, 0.5, true}, {0.0, 0.5, false}, {1.0, 20.0, false}};
    uint64_t playingFrame[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        UseUnits({{"ads_gohome_id", "unit-gohome"}});
        // Created and installed before the scene, whose start-up sends the first request, and
        // destroyed after it because locals go in reverse order.
        engine::DesktopAds network({c.fill, c.latency, "No fill", true, 0});
        engine::Services::Current().ads = &network;
        test::PlayScene s;
        ASSERT_TRUE(test::PlayScene::Playing());
        playingFrame[i] = s.t.frame();
        AdmobManager& ads = *AdmobManager::Instance();
        EXPECT_EQ(ads.IsInterstitialShowing(), c.shown);
        EXPECT_EQ(s.manager().screenType(), c.shown ? ScreenType::SHOWING_ADS : ScreenType::NORMAL);
        if (c.shown) {
            // Enough frames for the ad to close and the game to return to normal play. The record
            // then holds no ad, since the first-entry type is not preloaded again.
            s.t.Step(300);
            EXPECT_FALSE(ads.IsInterstitialShowing());
            EXPECT_EQ(s.manager().screenType(), ScreenType::NORMAL);
            EXPECT_EQ(ads.record(Type::FIRST_ENTER_IN_GAME)->ads, nullptr);
        }
        engine::Settings::ResetToBuiltIn();
    }
    // With the ad ready early, play starts before frame 420, which is 7 s at 60 frames per second.
    EXPECT_LT(playingFrame[0], 7u * 60u);
    // The wait ends 7 s after the scene loaded; the bar's last second and the half-second
    // pause follow.
    for (int i : {1, 2}) {
        // 420 frames of waiting, 60 for the bar and 30 for the pause give 510; ten more are
        // allowed for frames spent between the steps. Case 1 falls in the same range, so a failed
        // load does not shorten the wait.
        EXPECT_GE(playingFrame[i], 7u * 60u + 90u);
        EXPECT_LE(playingFrame[i], 7u * 60u + 100u);
    }
}

} // namespace
