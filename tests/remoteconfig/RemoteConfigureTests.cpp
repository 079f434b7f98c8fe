/*
 * Drives the remote configuration class end to end and checks what a fetch leaves in the
 * preference store, the tile data and the log. A test installs a service in the global service
 * table, either the desktop one talking to a local HTTP server or a fake resolved by hand, then
 * calls Initialize and steps the world until the fetch has ended. A recorder placed in front of
 * the desktop service shows in what order keys are read, written and saved. The service pointer,
 * the clock and the settings are global, so the fixture puts them back after each test.
 */
#include "remoteconfig/RemoteConfigure.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "foundation/Consts.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/render/Png.h"
#include "platform/services/DesktopRemoteConfig.h"
#include "platform/services/FakeRemoteConfig.h"
#include "platform/services/TestHttpServer.h"
#include "support/TestWorld.h"

namespace {

using Orvo::Consts;
using Orvo::InterstitialType;
using Orvo::RemoteConfigure;
using test::TestHttpServer;

// The preference keys a successful fetch writes, in the order it writes them, and the remote
// key each one is read from.
const std::pair<std::string, const char*> SAVED_KEYS[] = {
    {Consts::PREFS_ADS_FULL_GOHOME_ID, "ads_gohome_android"},
    {Consts::PREFS_ADS_FULL_GAMEOVER_ID, "ads_gameover_android"},
    {Consts::PREFS_ADS_FULL_BACKTOGROUND_ID, "ads_backtoground_android"},
    {Consts::PREFS_ADS_FULL_HOME_ID, "ads_home_android"},
    {Consts::PREFS_ADS_BANNER_ID, "ads_banner_android"},
    {Consts::PREFS_NOTIFICATION_CONTENTS, "notification_contents"},
    {Consts::PREFS_NOTIFICATION_TIMES, "notification_times"},
};

// The reads expected after the saved keys, in this order; the first test compares them by
// position.
const char* TILE_KEYS[] = {"game_ads_1_name", "game_ads_1_icon_url", "game_ads_1_game_url",
                           "game_ads_2_name", "game_ads_2_icon_url", "game_ads_2_game_url"};

// The clock is pinned here so that log lines holding a time can be compared as whole texts. A
// delay of 120 seconds, for example, must end at 1700000120.
const std::chrono::system_clock::time_point FIXED_NOW =
    std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));

// Formats in the machine's own time zone, so the expected text follows wherever the tests run. The
// result is 19 characters for a four-digit year, which fits the buffer with its terminator.
std::string LocalText(std::chrono::system_clock::time_point time) {
    std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

// Makes the picture by saving it to a temporary file and reading the bytes back, since SavePng is
// given a path. The process id in the name keeps test processes running side by side apart; calls
// within one process reuse the name one after another.
std::string PngOfWidth(int width, int height) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tilvara_icon_" + std::to_string(getpid()) + ".png");
    // An EXPECT is needed because the function returns a value, and gtest's ASSERT macros work
    // only in functions returning void.
    EXPECT_TRUE(engine::SavePng(engine::Image(width, height, 0xff336699u), path.string()));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// Passes every call on to a real service and notes, at each key read, which of the saved
// preference keys were present and how often the store had been saved: that shows the order
// of the writes and where the save falls.
class RecordingRemoteConfig : public engine::RemoteConfig {
public:
    // The state of the store at the moment one key was asked for, before its value was handed
    // back.
    struct Read {
        std::string key;
        std::vector<std::string> presentPrefs;
        int saves;
    };

    // Keeps references only, so the inner service and the store must outlive the recorder.
    RecordingRemoteConfig(engine::RemoteConfig& inner, const engine::MemoryPrefsStore& prefs)
        : m_Inner(inner), m_Prefs(prefs) {}
    void FetchAndActivate(FetchCallback done) override {
        ++fetches;
        m_Inner.FetchAndActivate(std::move(done));
    }
    // Takes the snapshot before forwarding the call, so the value about to be returned cannot have
    // been written yet.
    std::string GetString(std::string_view key) const override {
        Read read{std::string(key), {}, m_Prefs.SaveCount()};
        // The present keys are listed in table order, not in the order they were written. The
        // write order follows from comparing successive snapshots, each of which must hold one key
        // more than the last.
        for (const auto& [prefsKey, remoteKey] : SAVED_KEYS)
            if (m_Prefs.HasKey(prefsKey))
                read.presentPrefs.push_back(prefsKey);
        reads.push_back(std::move(read));
        return m_Inner.GetString(key);
    }
    engine::ConfigInfo info() const override { return m_Inner.info(); }

    int fetches = 0;
    // Mutable because GetString is const in the interface and still has to record the read.
    mutable std::vector<Read> reads;

private:
    engine::RemoteConfig& m_Inner;
    const engine::MemoryPrefsStore& m_Prefs;
};

// Shared setup for the tests that need a world, a preference store and a service. Tests that use
// the fake service install it themselves and leave the server and the desktop service idle.
class RemoteConfigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Orvo::DeclareRemoteConfigSettings();
        engine::Settings::ResetToBuiltIn();
    }
    void TearDown() override {
        // The table holds a plain pointer to an object owned by the fixture or by the test body,
        // so it is cleared before the fixture's members are destroyed.
        engine::Services::Current().remoteConfig = nullptr;
        engine::Clock::SetFixed(std::nullopt);
        engine::Settings::ResetToBuiltIn();
    }

    // A failed ASSERT here leaves only this helper; the calling test is marked as failed but runs
    // on.
    void Set(const std::string& key, const std::string& value) {
        const engine::Status set = engine::Settings::SetFromText(key, value);
        ASSERT_TRUE(set) << set.error();
    }
    // Installs the desktop service, fetching from `url`, behind a recorder.
    void UseDesktop(const std::string& url, double timeoutSeconds = 5.0) {
        // The order matters when a test calls this repeatedly: the table points at the recorder
        // and the recorder refers to the desktop service, so they are let go from the outside in
        // before the old service is replaced.
        engine::Services::Current().remoteConfig = nullptr;
        recorder.reset();
        desktop = std::make_unique<engine::DesktopRemoteConfig>(
            t.world.mainThread(), engine::DesktopRemoteConfig::Options{
                                      url, timeoutSeconds, engine::DesktopRemoteConfig::MAX_BYTES});
        engine::Clock::SetFixed(engine::Clock::ToLocal(FIXED_NOW));
        recorder = std::make_unique<RecordingRemoteConfig>(*desktop, t.prefs);
        engine::Services::Current().remoteConfig = recorder.get();
    }
    // Replaces the answer for the same path and builds a new desktop service, so a loop can call
    // it once per case without state carried over in the service object.
    void ServeConfig(const std::string& json) {
        server.Route("/config", {200, json, {}, 0.0, false});
        UseDesktop(server.Url("/config"));
    }
    // Runs Initialize and steps until its fetch has completed.
    RemoteConfigure* Fetch() {
        // Without this, the log checks would also find lines from an earlier round of the same
        // test.
        engine::Log::ClearRecent();
        RemoteConfigure* rc = RemoteConfigure::Instance();
        rc->Initialize();
        // The fetch must not complete inside Initialize. Tests that fetch several times also rely
        // on the flag being false again here, although the round before ended with it true.
        EXPECT_FALSE(rc->hasFetched());
        EXPECT_TRUE(test::StepUntil(t, [rc] { return rc->hasFetched(); }));
        return rc;
    }
    // Gives every saved key a known value, so that a test can tell an overwritten key from one
    // left alone. Setting a value does not count as a save: the failure test fills the store and
    // still expects a save count of 0.
    void FillPrefs(const std::string& value) {
        for (const auto& [prefsKey, remoteKey] : SAVED_KEYS)
            t.prefs.SetString(prefsKey, value);
    }
    // Compares whole lines, so the trailing spaces in some expected texts are part of the match.
    static bool Logged(const std::string& line) {
        const auto lines = engine::Log::RecentLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    static size_t CountLinesStartingWith(const std::string& prefix) {
        const auto lines = engine::Log::RecentLines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    // Members are destroyed in reverse order: the recorder goes before the desktop service and the
    // store it refers to, and the desktop service before the world whose main thread it was given.
    // Keep this order when adding members.
    test::TestWorld t;
    TestHttpServer server;
    std::unique_ptr<engine::DesktopRemoteConfig> desktop;
    std::unique_ptr<RecordingRemoteConfig> recorder;
};

// Every served value is different, so two keys mixed up would show. The JSON lists its keys in
// another order than the writes, so the order checked below cannot simply be that of the document.
TEST_F(RemoteConfigureTest, SuccessfulFetchSavesIdentifiersAndDocumentsInOrderWithOneSave) {
    ASSERT_TRUE(server.running());
    ServeConfig(R"({"ads_banner_android":"r-banner","ads_backtoground_android":"r-back",
        "ads_gohome_android":"r-gohome","ads_gameover_android":"r-gameover",
        "ads_home_android":"r-home","notification_contents":"{\"contents\":[\"hi\"]}",
        "notification_times":"{\"times\":[]}","unrelated":"x"})");
    RemoteConfigure* rc = Fetch();

    // The fallback "?" tells a missing key from one saved as empty text.
    EXPECT_EQ(t.prefs.GetString(Consts::PREFS_ADS_FULL_GOHOME_ID, "?"), "r-gohome");
    EXPECT_EQ(t.prefs.GetString(Consts::PREFS_ADS_FULL_GAMEOVER_ID, "?"), "r-gameover");
    EXPECT_EQ(t.prefs.GetString(Consts::PREFS_ADS_FULL_BACKTOGROUND_ID, "?"), "r-back");
    EXPECT_EQ(t.prefs.GetString(Consts::PREFS_ADS_FULL_HOME_ID, "?"), "r-home");
    EXPECT_EQ(t.prefs.GetString(Consts::PREFS_ADS_BANNER_ID, "?"), "r-banner");
    // The notification documents are JSON texts inside JSON strings. Parsing the configuration
    // removes one level of escaping, and the inner text is saved as it stands.
    EXPECT_EQ(t.prefs.GetString(Consts::PREFS_NOTIFICATION_CONTENTS, "?"),
              R"({"contents":["hi"]})");
    EXPECT_EQ(t.prefs.GetString(Consts::PREFS_NOTIFICATION_TIMES, "?"), R"({"times":[]})");
    EXPECT_EQ(t.prefs.SaveCount(), 1);
    EXPECT_EQ(rc->GetLocalBannerId(), "r-banner");
    EXPECT_EQ(rc->GetLocalInterstitialIdByType(InterstitialType::GAME_OVER), "r-gameover");

    // Each value is read just before it is written, so the reads show the order of writes.
    ASSERT_EQ(recorder->reads.size(), std::size(SAVED_KEYS) + std::size(TILE_KEYS));
    // At i = 2, for example, the read must be for "ads_backtoground_android" with exactly the
    // go-home and game-over keys present and no save made yet.
    for (size_t i = 0; i < std::size(SAVED_KEYS); ++i) {
        SCOPED_TRACE(i);
        const auto& read = recorder->reads[i];
        EXPECT_EQ(read.key, SAVED_KEYS[i].second);
        // Asserted rather than expected, because the loop below indexes the list up to i.
        ASSERT_EQ(read.presentPrefs.size(), i);
        for (size_t k = 0; k < i; ++k)
            EXPECT_EQ(read.presentPrefs[k], SAVED_KEYS[k].first);
        EXPECT_EQ(read.saves, 0);
    }
    // These reads follow the seven saved keys, at positions 7 to 12, and must see the store
    // already saved once.
    for (size_t i = 0; i < std::size(TILE_KEYS); ++i) {
        const auto& read = recorder->reads[std::size(SAVED_KEYS) + i];
        EXPECT_EQ(read.key, TILE_KEYS[i]);
        EXPECT_EQ(read.saves, 1);
    }

    const auto lines = engine::Log::RecentLines();
    const std::vector<std::string> expected = {
        "Remote is fetching data...", "Fetch completed successfully!",
        "Remote data loaded and ready (last fetch time " + LocalText(FIXED_NOW) + ")."};
    // Each search starts where the last line was found, so other lines may stand between but the
    // order must hold. Once a line is missing, the position stays at the end and the later ones
    // are reported too.
    auto at = lines.begin();
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        EXPECT_NE(at, lines.end()) << "missing or out of order: " << line;
    }
}

// The store is filled with "old" first, so an empty text afterwards proves that the missing key
// was written and not skipped.
TEST_F(RemoteConfigureTest, PartialConfigurationSavesEmptyTextsForMissingKeys) {
    FillPrefs("old");
    ServeConfig(R"({"ads_banner_android":"r-banner","game_ads_1_name":"Alpha"})");
    RemoteConfigure* rc = Fetch();

    EXPECT_EQ(t.prefs.GetString(Consts::PREFS_ADS_BANNER_ID, "?"), "r-banner");
    for (const auto& [prefsKey, remoteKey] : SAVED_KEYS) {
        if (std::string(prefsKey) != Consts::PREFS_ADS_BANNER_ID) {
            EXPECT_EQ(t.prefs.GetString(prefsKey, "?"), "") << prefsKey;
        }
    }
    EXPECT_EQ(t.prefs.SaveCount(), 1);
    // An empty saved identifier switches the slot off rather than falling back.
    EXPECT_EQ(rc->GetLocalInterstitialIdByType(InterstitialType::PRESSED_BUTTON_HOME), "");

    // After a successful fetch a missing tile key also gives empty text and not the built-in
    // default, which is kept for a failed fetch.
    EXPECT_EQ(rc->GetGameAds1().name, "Alpha");
    EXPECT_EQ(rc->GetGameAds2().name, "");
    EXPECT_EQ(rc->GetGameAds1().iconUrl, "");
    // The extra steps give an icon download the chance to start. With both icon addresses empty,
    // the server must still have seen the configuration request alone.
    t.Step(5);
    EXPECT_EQ(server.requestedPaths(), std::vector<std::string>{"/config"});
}

// Runs many kinds of failure against one filled store: no address, nobody listening, a timeout, an
// error status, unusable content, too large a body and other schemes. Each must log the same two
// lines and change nothing.
TEST_F(RemoteConfigureTest, FailedFetchLeavesThePreferenceStoreUntouched) {
    FillPrefs("kept");
    server.Route("/500", {500, "oops", {}, 0.0, false});
    server.Route("/garbage", {200, "<html>{not json", {}, 0.0, false});
    server.Route("/array", {200, R"(["ads_banner_android","x"])", {}, 0.0, false});
    server.Route("/number",
                 {200, R"({"ads_banner_android":"x","ads_home_android":5})", {}, 0.0, false});
    // The body is well-formed JSON with a text of 5242880 characters, so it is its size and not
    // its content that must make the fetch fail.
    server.Route("/huge", {200,
                           R"({"notification_contents":")" + std::string(5u << 20, 'x') + "\"}",
                           {},
                           0.0,
                           false});
    server.Route(
        "/huge-unsized",
        {200, R"({"notification_contents":")" + std::string(5u << 20, 'x') + "\"}", {}, 0.0, true});
    // The case for this path allows 0.3 seconds against the 2.0 set here, so "late" must never
    // reach the store.
    server.Route("/slow", {200, R"({"ads_banner_android":"late"})", {}, 2.0, false});
    server.Route("/busy", {429, "", {}, 0.0, false});
    const std::string downPort = std::to_string(TestHttpServer::UnusedPort());
    // The last field says whether the test server should see a new connection. It is false where
    // the address is empty, points at the unused port or has a scheme other than http.
    struct Case {
        std::string url;
        double timeout;
        bool connects;
    } cases[] = {
        {"", 5.0, false},
        {"http://127.0.0.1:" + downPort + "/config", 5.0, false},
        {server.Url("/slow"), 0.3, true},
        {server.Url("/500"), 5.0, true},
        {server.Url("/garbage"), 5.0, true},
        {server.Url("/array"), 5.0, true},
        {server.Url("/number"), 5.0, true},
        {server.Url("/huge"), 5.0, true},
        {server.Url("/huge-unsized"), 5.0, true},
        {server.Url("/busy"), 5.0, true},
        {"file:///etc/hostname", 5.0, false},
        {"ftp://127.0.0.1:" + downPort + "/config", 5.0, false},
    };
    // Taken once, before the loop, so a change made by any case would also show in the cases after
    // it.
    const nlohmann::json before = t.prefs.ToJson();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The server's count runs on across cases, so only the difference counts.
        const int connections = server.connections();
        UseDesktop(c.url, c.timeout);
        RemoteConfigure* rc = Fetch();
        EXPECT_TRUE(Logged("Fetch encountered an error."));
        EXPECT_TRUE(Logged("Fetch failed for unknown reason"));
        EXPECT_FALSE(Logged("Fetch completed successfully!"));
        EXPECT_EQ(t.prefs.ToJson(), before);
        EXPECT_EQ(t.prefs.SaveCount(), 0);
        EXPECT_EQ(server.connections() > connections, c.connects);
        // After a failure the identifier saved earlier stays in use, while the tile name falls
        // back to the built-in default.
        EXPECT_EQ(rc->GetLocalBannerId(), "kept");
        EXPECT_EQ(rc->GetGameAds1().name, RemoteConfigure::DEFAULT_GAME_ADS_NAME);
    }
}

// A 429 answer that names a waiting time is reported as throttled, with the end at the pinned time
// plus 120 seconds. The same status without that header counts as an unknown failure, as the
// "/busy" case above shows.
TEST_F(RemoteConfigureTest, ThrottledFetchLogsItsEndAndSavesNothing) {
    server.Route("/config", {429, "", {"Retry-After: 120"}, 0.0, false});
    UseDesktop(server.Url("/config"));
    Fetch();
    EXPECT_TRUE(Logged("Fetch encountered an error."));
    EXPECT_TRUE(
        Logged("Fetch throttled until " + LocalText(FIXED_NOW + std::chrono::seconds(120))));
    EXPECT_FALSE(Logged("Fetch failed for unknown reason"));
    EXPECT_EQ(t.prefs.SaveCount(), 0);
    // The key must be absent altogether, not merely empty, because an empty saved identifier
    // switches its slot off.
    EXPECT_FALSE(t.prefs.HasKey(Consts::PREFS_ADS_BANNER_ID));

    // While throttled the service answers without asking the server.
    const int connections = server.connections();
    // Fetches again through the same service object, as a new one would not know of the waiting
    // time. The pinned clock stands still, so the end is never reached and the logged time stays
    // the same.
    Fetch();
    EXPECT_TRUE(
        Logged("Fetch throttled until " + LocalText(FIXED_NOW + std::chrono::seconds(120))));
    EXPECT_EQ(server.connections(), connections);
}

// Compares the three sources of an identifier without running a fetch: the remote value, the saved
// preference and the built-in setting. The local getters use the setting while the preference key
// is absent, and the saved text once it exists, even if empty.
TEST_F(RemoteConfigureTest, IdentifiersPerPlacement) {
    engine::FakeRemoteConfig fake;
    fake.Succeed({{"ads_gohome_android", "r-gohome"}, {"ads_banner_android", "r-banner"}});
    engine::Services::Current().remoteConfig = &fake;
    Set("ads_backtoground_id", "b-back");
    Set("ads_gohome_id", "b-gohome");
    Set("ads_gameover_id", "b-gameover");
    Set("ads_home_id", "b-home");
    Set("ads_banner_id", "b-banner");
    RemoteConfigure* rc = RemoteConfigure::Instance();

    // A null preference key marks a type without a placement. The values 9 and -1 are cast in to
    // show that unexpected numbers behave like NONE.
    struct Case {
        InterstitialType type;
        const char* remoteKey;
        const char* prefsKey;
        const char* builtIn;
    } cases[] = {
        {InterstitialType::NONE, "", nullptr, ""},
        {InterstitialType::LOST_FOCUS, "ads_backtoground_android",
         Consts::PREFS_ADS_FULL_BACKTOGROUND_ID.c_str(), "b-back"},
        {InterstitialType::FIRST_ENTER_IN_GAME, "ads_gohome_android",
         Consts::PREFS_ADS_FULL_GOHOME_ID.c_str(), "b-gohome"},
        {InterstitialType::GAME_OVER, "ads_gameover_android",
         Consts::PREFS_ADS_FULL_GAMEOVER_ID.c_str(), "b-gameover"},
        {InterstitialType::PRESSED_BUTTON_HOME, "ads_home_android",
         Consts::PREFS_ADS_FULL_HOME_ID.c_str(), "b-home"},
        {static_cast<InterstitialType>(9), "", nullptr, ""},
        {static_cast<InterstitialType>(-1), "", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(RemoteConfigure::GetInterstitialKeyByType(c.type), c.remoteKey);
        // Must come before the preference is set below, since the built-in value is visible only
        // while the key is absent. Each placement has its own key, so the cases do not disturb one
        // another.
        EXPECT_EQ(rc->GetLocalInterstitialIdByType(c.type), c.builtIn);
        if (!c.prefsKey) {
            // Cleared so that the check below sees only this call: a type without a key must not
            // lead to a lookup at all.
            fake.askedKeys.clear();
            EXPECT_EQ(rc->GetRemoteInterstitialIdByType(c.type), "");
            EXPECT_TRUE(fake.askedKeys.empty()) << "the service was asked";
            continue;
        }
        t.prefs.SetString(c.prefsKey, "saved");
        EXPECT_EQ(rc->GetLocalInterstitialIdByType(c.type), "saved");
        t.prefs.SetString(c.prefsKey, "");
        EXPECT_EQ(rc->GetLocalInterstitialIdByType(c.type), "");
    }
    EXPECT_EQ(rc->GetRemoteInterstitialIdByType(InterstitialType::FIRST_ENTER_IN_GAME), "r-gohome");
    // The fake was given no value for this key, so the remote getter gives empty text and does not
    // fall back to the built-in "b-gameover".
    EXPECT_EQ(rc->GetRemoteInterstitialIdByType(InterstitialType::GAME_OVER), "");

    EXPECT_EQ(RemoteConfigure::GetBannerKey(), "ads_banner_android");
    EXPECT_EQ(rc->GetRemoteBannerId(), "r-banner");
    // Reading the remote identifier just before has not saved it, so the local one is still the
    // built-in value.
    EXPECT_EQ(rc->GetLocalBannerId(), "b-banner");
    t.prefs.SetString(Consts::PREFS_ADS_BANNER_ID, "saved-banner");
    EXPECT_EQ(rc->GetLocalBannerId(), "saved-banner");
}

// Resolves the fetch by hand to reach outcomes that are hard to produce through a server, such as
// a cancelled task.
TEST_F(RemoteConfigureTest, FetchOutcomesLogTheirLinesAndSaveOnlyOnSuccess) {
    engine::FakeRemoteConfig fake;
    engine::Services::Current().remoteConfig = &fake;
    using engine::FetchFailureReason;
    using engine::FetchTaskStatus;
    using engine::LastFetchStatus;
    // The lines come in two parts, one for how the task ended and one for the reported fetch
    // state. A failure whose reason is Invalid adds no second line, whereas Error does.
    struct Case {
        FetchTaskStatus task;
        engine::ConfigInfo info;
        std::vector<std::string> lines;
    } cases[] = {
        {FetchTaskStatus::Cancelled,
         {LastFetchStatus::Pending, FetchFailureReason::Invalid, {}, {}},
         {"Fetch canceled.", "Latest Fetch call still pending."}},
        {FetchTaskStatus::Faulted,
         {LastFetchStatus::Failure, FetchFailureReason::Invalid, {}, {}},
         {"Fetch encountered an error."}},
        {FetchTaskStatus::Faulted,
         {LastFetchStatus::Failure, FetchFailureReason::Error, {}, {}},
         {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
    };
    for (const Case& c : cases) {
        engine::Log::ClearRecent();
        RemoteConfigure* rc = RemoteConfigure::Instance();
        rc->Initialize();
        ASSERT_TRUE(fake.HasPendingFetch());
        fake.Resolve(c.task, c.info);
        // The flag means that the fetch has ended, not that it succeeded; it is set after a
        // cancelled or faulted task as well.
        EXPECT_TRUE(rc->hasFetched());
        const std::vector<std::string> expected = [&] {
            std::vector<std::string> all = {"Remote is fetching data..."};
            all.insert(all.end(), c.lines.begin(), c.lines.end());
            return all;
        }();
        // Compares the complete log, so an extra line fails the test as much as a missing one.
        EXPECT_EQ(engine::Log::RecentLines(), expected);
        EXPECT_EQ(t.prefs.SaveCount(), 0);
    }
    // One fetch for each Initialize, and no retry after a failure.
    EXPECT_EQ(fake.fetches, 3);
}

TEST_F(RemoteConfigureTest, TilesTakeRemoteValuesAndBothIcons) {
    // The pictures differ in width, 8 and 12, so icons given to the wrong tile would show.
    server.Route("/icon1.png", {200, PngOfWidth(8, 5), {}, 0.0, false});
    server.Route("/icon2.png", {200, PngOfWidth(12, 12), {}, 0.0, false});
    ServeConfig(nlohmann::json{{"game_ads_1_name", "Alpha"},
                               {"game_ads_1_icon_url", server.Url("/icon1.png")},
                               {"game_ads_1_game_url", "market://details?id=org.example.alpha"},
                               {"game_ads_2_name", "Beta"},
                               {"game_ads_2_icon_url", server.Url("/icon2.png")},
                               {"game_ads_2_game_url", "javascript:alert(1)"}}
                    .dump());
    RemoteConfigure* rc = Fetch();
    EXPECT_EQ(rc->GetGameAds1().name, "Alpha");
    EXPECT_EQ(rc->GetGameAds2().name, "Beta");
    // The names are there as soon as the fetch ends, but the picture arrives in a later step, so
    // code that shows a tile must cope with an empty texture.
    EXPECT_FALSE(rc->GetGameAds1().texture);
    ASSERT_TRUE(test::StepUntil(
        t, [rc] { return rc->GetGameAds1().texture && rc->GetGameAds2().texture; }));

    Orvo::GameAdsRemoteData first = rc->GetGameAds1();
    Orvo::GameAdsRemoteData second = rc->GetGameAds2();
    EXPECT_EQ(first.texture->width(), 8);
    EXPECT_EQ(second.texture->width(), 12);
    EXPECT_EQ(first.gameUrl, "market://details?id=org.example.alpha");
    EXPECT_TRUE(first.CanOpenGameUrl());
    // The store link came from remote data and is not a web or store address.
    EXPECT_FALSE(second.CanOpenGameUrl());
    EXPECT_TRUE(Logged("Game Ads Icon Width:  8 "));
    // Two icons arrive but one width is logged, that of the first tile: 8 and not 12.
    EXPECT_EQ(CountLinesStartingWith("Game Ads Icon Width: "), 1u);
}

// One icon failing does not take the picture from the other tile: the tile with the good icon
// still gets its texture. Only the case with an empty address leaves both tiles bare.
TEST_F(RemoteConfigureTest, TilesStayWithoutPicturesUnlessBothIconsArrive) {
    server.Route("/icon.png", {200, PngOfWidth(4, 4), {}, 0.0, false});
    server.Route("/text", {200, "<html>an error page</html>", {}, 0.0, false});
    // One pixel above the limit of 512 in width, with a height well inside it.
    server.Route("/wide.png", {200, PngOfWidth(513, 4), {}, 0.0, false});
    // A JPEG's start with a vector picture inside its frame header's segment.
    server.Route("/svg.jpg",
                 {200,
                  std::string("\xff\xd8\xff\xc0\x01\x11\x08\x01\x10\x01\x10\x03\x01\x22\x01"
                              "\x02\x11\x01\x03\x11\x01<svg width=\"20000\" height=\"20000\"/>") +
                      std::string(300, ' '),
                  {},
                  0.0,
                  false});
    const std::string good = server.Url("/icon.png");
    struct Case {
        const char* name;
        std::string icon1;
        std::string icon2;
        const char* errorLine; // empty: neither download starts
        int tileWithPicture;   // 0: none
    } cases[] = {
        {"second icon missing", good, server.Url("/missing.png"),
         "Load Game Ads 2 Error:  HTTP 404 ", 1},
        {"second icon not a picture", good, server.Url("/text"),
         "Load Game Ads 2 Error:  not a PNG or JPEG picture ", 1},
        {"second icon larger than a tile shows", good, server.Url("/wide.png"),
         "Load Game Ads 2 Error:  picture size 513x4 is outside 1 to 512 pixels a side ", 1},
        {"first icon a vector picture behind a JPEG's start", server.Url("/svg.jpg"), good,
         "Load Game Ads 1 Error:  damaged JPEG picture ", 2},
        {"first icon not http", "file:///etc/hostname", good,
         "Load Game Ads 1 Error:  only http and https addresses are fetched ", 2},
        {"second icon address empty", good, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServeConfig(nlohmann::json{
            {"game_ads_1_icon_url", c.icon1},
            {"game_ads_2_icon_url",
             c.icon2}}.dump());
        // The server is shared by the cases and its list of paths grows, so the count is compared
        // with the one before this round.
        const size_t requestsBefore = server.requestedPaths().size();
        RemoteConfigure* rc = Fetch();
        if (c.tileWithPicture == 0) {
            t.Step(10);
            EXPECT_EQ(server.requestedPaths().size(), requestsBefore + 1); // the config only
        } else {
            // Reads the tile afresh at each call, because the texture appears only while the world
            // is being stepped.
            auto withPicture = [&] {
                return c.tileWithPicture == 1 ? rc->GetGameAds1() : rc->GetGameAds2();
            };
            // The two downloads may end in either order, so the wait covers both the error line
            // and the other tile's picture.
            ASSERT_TRUE(
                test::StepUntil(t, [&] { return Logged(c.errorLine) && withPicture().texture; }));
        }
        // When neither tile should have a picture this picks the first one, as 0 is not 1; the
        // check at the end of the loop then covers the second.
        const Orvo::GameAdsRemoteData withoutPicture =
            c.tileWithPicture == 1 ? rc->GetGameAds2() : rc->GetGameAds1();
        EXPECT_FALSE(withoutPicture.texture);
        // An empty text begins with its terminator, which counts as false, so that case expects no
        // error line. The others expect exactly one, which shows that the good icon logged none.
        EXPECT_EQ(CountLinesStartingWith("Load Game Ads"), *c.errorLine ? 1u : 0u);
        if (c.tileWithPicture == 0) {
            EXPECT_FALSE(rc->GetGameAds2().texture);
        }
    }
}

// Before any fetch the tiles are blank, without even the default name. The defaults arrive when a
// fetch ends without success, here one with an empty address that never reaches the server.
TEST_F(RemoteConfigureTest, WithoutAFetchTheTilesKeepDefaultsAndLoadTheDefaultIcons) {
    EXPECT_EQ(RemoteConfigure::Instance()->GetGameAds1().name, "");
    EXPECT_FALSE(RemoteConfigure::Instance()->GetGameAds1().texture);

    server.Route("/own-icon.png", {200, PngOfWidth(6, 6), {}, 0.0, false});
    Set("game_ads_icon_url", server.Url("/own-icon.png"));
    Set("game_ads_game_url", "market://details?id=org.example.tilvara");
    UseDesktop("");
    RemoteConfigure* rc = Fetch();
    for (const Orvo::GameAdsRemoteData& tile : {rc->GetGameAds1(), rc->GetGameAds2()}) {
        EXPECT_EQ(tile.name, "Tilvara");
        EXPECT_EQ(tile.iconUrl, server.Url("/own-icon.png"));
        EXPECT_EQ(tile.gameUrl, "market://details?id=org.example.tilvara");
    }
    EXPECT_TRUE(test::StepUntil(
        t, [rc] { return rc->GetGameAds1().texture && rc->GetGameAds2().texture; }));
    // Both tiles have the same icon address and each makes its own request, so two are seen; the
    // configuration fetch adds none.
    EXPECT_EQ(server.requestedPaths().size(), 2u);
}

TEST(GameAdsRemoteDataTest, OnlyWebAndStoreLinksMayBeOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/app", true},
        {"HTTP://example.org/", true},
        {"market://details?id=a.b", true},
        {"MARKET://details?id=a.b", true},
        {"", false},
        {"market://", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://x#Intent;end", false},
        {" https://example.org/", false},
    };
    for (const auto& [url, openable] : cases) {
        Orvo::GameAdsRemoteData tile;
        tile.gameUrl = url;
        EXPECT_EQ(tile.CanOpenGameUrl(), openable) << url;
    }
}

} // namespace
