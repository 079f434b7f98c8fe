// Opening addresses on the desktop: which addresses are accepted and what the opener is
// given (a store address becomes the store's web page), that the opener gets an argument
// vector and only when allowed, what is recorded, and the focus leaving in the next frame
// and coming back once, 30 frames after the opening (in a page, not at all).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/DesktopLinks.h"
#include "platform/services/FakeLinks.h"
#include "platform/services/Services.h"
#include "support/TestWorld.h"

namespace {

using engine::DesktopLinks;
using engine::Links;

// Checks the address mapping on its own, with no world and no opener involved.
TEST(LinksAddressTest, OnlyWebAndStoreAddressesAreOpenedAndStorePagesBecomeWebPages) {
    const std::string store = Links::STORE_WEB_PAGE;
    // Web addresses pass through unchanged, upper-case scheme and fragment included. A store
    // address is reduced to its id wherever that stands in the query: from
    // "hl=en&id=com.other.app&referrer=x" only com.other.app is kept. A valid escape such as %26
    // comes out as it went in and is not doubled to %2526, while the percent sign of the malformed
    // %zz is taken literally and becomes %25.
    const std::vector<std::pair<std::string, std::string>> accepted{
        {"https://tilvara.invalid/privacy", "https://tilvara.invalid/privacy"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com/a?b=c#d", "HTTPS://Example.com/a?b=c#d"},
        {"market://details?id=com.tilvara.game", store + "com.tilvara.game"},
        {"market://details?hl=en&id=com.other.app&referrer=x", store + "com.other.app"},
        {"MARKET://details?id=a.b#top", store + "a.b"},
        // The package is one query value: whatever it holds cannot reach the page's query.
        {"market://details?id=a%26b%3Dc", store + "a%26b%3Dc"},
        {"market://details?id=a/../b:c", store + "a%2F..%2Fb%3Ac"},
        {"market://details?id=%zz", store + "%25zz"},
    };
    for (const auto& [url, expected] : accepted) {
        const engine::Result<std::string> address = Links::DesktopAddress(url);
        ASSERT_TRUE(address) << url << ": " << address.error();
        EXPECT_EQ(*address, expected) << url;
    }
    // The refusals fall into groups: other schemes and plain paths, a leading dash that an opener
    // could read as an option, web addresses without a host, store addresses without an id or for
    // another page, and addresses holding spaces or control characters.
    for (std::string url : {"",
                            "file:///etc/passwd",
                            "javascript:alert(1)",
                            "ftp://example.com",
                            "mailto:a@b.c",
                            "intent://details?id=x",
                            "tel:123",
                            "data:text/html,hi",
                            "/usr/bin/xdg-open",
                            "-e https://x.com",
                            "https:example.com",
                            "https://",
                            "http:///path",
                            "https://?q",
                            "market://search?q=blocks",
                            "market://details?id=",
                            "market://details",
                            "market:x",
                            "https://a.com/\nrm",
                            "https://a b.com",
                            "https://a.com/\x7f"}) {
        const engine::Result<std::string> address = Links::DesktopAddress(url);
        EXPECT_FALSE(address) << url;
        EXPECT_FALSE(address.error().empty()) << url;
    }
    // Each character here is acceptable in an address, so the length of 5014 alone brings the
    // refusal.
    EXPECT_FALSE(Links::DesktopAddress("https://a.com/" + std::string(5000, 'a')));
}

// Records the focus changes delivered to the game, with the frame of each.
struct FocusProbe : engine::Behaviour {
    void OnApplicationFocus(bool hasFocus) override {
        changes.emplace_back(engine::Time::frameCount(), hasFocus);
    }
    std::vector<std::pair<uint64_t, bool>> changes;
};

struct LinksTest : ::testing::Test {
    LinksTest() {
        probe = t.world.CreateGameObject("Probe")->AddComponent<FocusProbe>();
        // These frames pass before a test notes its starting frame, so the probe is already part
        // of the running world when the first address is opened.
        t.Step(5);
    }
    // The probe's changes as frames counted from `opened`.
    std::vector<std::pair<int64_t, bool>> Since(uint64_t opened) const {
        std::vector<std::pair<int64_t, bool>> out;
        // Both frames are made signed before subtracting. A change from before the opening then
        // shows as a negative offset instead of wrapping to a huge number.
        for (auto [frame, focus] : probe->changes)
            out.emplace_back(static_cast<int64_t>(frame) - static_cast<int64_t>(opened), focus);
        return out;
    }

    test::TestWorld t;
    FocusProbe* probe = nullptr;
    // Fills the three options that the tests vary and leaves the rest, such as movesFocus, at
    // their defaults.
    static DesktopLinks::Options Options(bool headless, bool openLinks,
                                         DesktopLinks::Launcher launcher) {
        DesktopLinks::Options o;
        o.headless = headless;
        o.openLinks = openLinks;
        o.launcher = std::move(launcher);
        return o;
    }

    std::vector<std::vector<std::string>> launched;
    // Stands in for starting a program: it keeps the argument vector and reports success. It
    // captures the fixture, so copies handed to several DesktopLinks all append to the same list.
    DesktopLinks::Launcher recorder = [this](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return engine::Status();
    };
};

TEST_F(LinksTest, HeadlessRecordsWhatWasAskedOpensNothingAndRefusesWithAnErrorLine) {
    // Opening is allowed and a launcher is given, so headless alone is what keeps the launcher
    // from being called.
    DesktopLinks links(t.world, Options(true, true, recorder));
    EXPECT_TRUE(links.Open("market://details?id=com.tilvara.game"));
    EXPECT_FALSE(links.Open("file:///etc/passwd"));
    EXPECT_TRUE(engine::Log::Contains("refused to open file:///etc/passwd"));
    // The trailing newline is both the reason to look at the log and the character that shows up
    // there as a question mark.
    EXPECT_FALSE(links.Open("javascript:alert(1)\n"));
    EXPECT_TRUE(engine::Log::Contains("refused to open javascript:alert(1)?"))
        << "control characters never reach the log as they are";
    EXPECT_TRUE(links.Open("https://tilvara.invalid/privacy"));
    // The record holds each address as the caller wrote it, so the store address is not turned
    // into its web page here. Refused addresses leave no entry.
    EXPECT_EQ(links.openedUrls(), (std::vector<std::string>{"market://details?id=com.tilvara.game",
                                                            "https://tilvara.invalid/privacy"}));
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(links.launchCount(), 0);
}

TEST_F(LinksTest, TheOpenerGetsTheWebAddressAsOneArgumentOnlyWhenAllowed) {
    DesktopLinks links(t.world, Options(false, true, recorder));
    EXPECT_TRUE(links.Open("market://details?id=com.tilvara.game"));
    // Refused for its space, so three calls lead to two launches and two records.
    EXPECT_FALSE(links.Open("https://example.com/a b"));
    EXPECT_TRUE(links.Open("https://example.com/$(reboot);ls|cat"));
    // The launcher sees the converted web address, unlike the record. The shell characters arrive
    // untouched inside a single argument, so nothing has split or expanded them.
    EXPECT_EQ(launched,
              (std::vector<std::vector<std::string>>{
                  {"xdg-open", "https://play.google.com/store/apps/details?id=com.tilvara.game"},
                  {"xdg-open", "https://example.com/$(reboot);ls|cat"}}));
    EXPECT_EQ(links.openedUrls().size(), 2u);

    // Shares the recorder with the first opener, so a launch from here would raise the count to
    // three. The call still succeeds and is recorded.
    DesktopLinks off(t.world, Options(false, false, recorder));
    EXPECT_TRUE(off.Open("https://example.com"));
    EXPECT_EQ(launched.size(), 2u) << "open_links false starts nothing";
    EXPECT_EQ(off.openedUrls(), std::vector<std::string>{"https://example.com"});

    // Forty frames outlast the 30 after which focus returns from the earlier openings. Clearing
    // the list then leaves only changes that the failing opener could cause.
    t.Step(40);
    probe->changes.clear();
    DesktopLinks failing(t.world, {.launcher = [](const std::vector<std::string>&) {
                             return engine::Status::Failed("no such program");
                         }});
    EXPECT_FALSE(failing.Open("https://example.com"));
    EXPECT_TRUE(engine::Log::Contains("cannot start xdg-open"));
    // A failed start is neither recorded nor treated as leaving the game, so both effects depend
    // on the launcher's success.
    EXPECT_TRUE(failing.openedUrls().empty());
    t.Step(40);
    EXPECT_EQ(probe->changes.size(), 0u) << "nothing opened, so focus stays";
}

TEST_F(LinksTest, FocusIsLostInTheNextFrameAndRegainedOnceThirtyFramesAfterTheOpening) {
    // No launcher is needed, because a headless opener never calls it.
    DesktopLinks links(t.world, Options(true, true, nullptr));
    const uint64_t opened = t.frame();
    EXPECT_TRUE(links.Open("https://example.com"));
    // Opening only schedules the loss of focus; the probe hears of it when the next frame runs.
    EXPECT_TRUE(probe->changes.empty());
    t.Step(100);
    EXPECT_EQ(Since(opened), (std::vector<std::pair<int64_t, bool>>{{1, false}, {30, true}}));

    // A second address while the first is still in front: one loss, one return 30 frames
    // after the later opening. A refused address moves nothing.
    probe->changes.clear();
    const uint64_t first = t.frame();
    EXPECT_TRUE(links.Open("https://example.com/1"));
    t.Step(10);
    EXPECT_TRUE(links.Open("https://example.com/2"));
    EXPECT_FALSE(links.Open("ftp://example.com"));
    t.Step(100);
    // The second opening comes at frame 10 and moves the return to 10 + 30 = 40. Focus is already
    // away by then, so no second loss is reported.
    EXPECT_EQ(Since(first), (std::vector<std::pair<int64_t, bool>>{{1, false}, {40, true}}));

    // A page's own visibility tells the leave and the return: the opener moves nothing.
    probe->changes.clear();
    DesktopLinks::Options pageOptions = Options(true, true, nullptr);
    pageOptions.movesFocus = false;
    // The earlier opener is still alive, but its return was delivered within the last 100 frames,
    // so a change seen now could only come from this one.
    DesktopLinks page(t.world, pageOptions);
    EXPECT_TRUE(page.Open("https://example.com/3"));
    t.Step(100);
    EXPECT_TRUE(probe->changes.empty());
    EXPECT_EQ(page.openedUrls(), std::vector<std::string>{"https://example.com/3"});
}

TEST(LinksServiceTest, OpenUrlUsesTheInstalledServiceAndFailsLoudlyWithoutOne) {
    test::TestWorld t;
    EXPECT_FALSE(engine::OpenUrl("https://example.com"));
    EXPECT_TRUE(engine::Log::Contains("no service to open https://example.com"));
    engine::FakeLinks fake;
    // The registry holds a plain pointer to this local object, so it has to be cleared again
    // before the test ends and the object is gone.
    engine::Services::Current().links = &fake;
    EXPECT_TRUE(engine::OpenUrl("https://example.com"));
    EXPECT_EQ(fake.openedUrls(), std::vector<std::string>{"https://example.com"});
    engine::Services::Current().links = nullptr;
}

TEST(LinksSpawnTest, StartsAProgramByNameWithoutAShell) {
    // The program is found by name, and "true" ignores its arguments, so the odd second one does
    // not matter to it.
    const engine::Status started = DesktopLinks::Spawn({"true", "$(exit 1);"});
    EXPECT_TRUE(started) << started.error();
    // A program that cannot be found is reported to the caller by the call itself, with a reason
    // that Open can write to the log.
    const engine::Status missing =
        DesktopLinks::Spawn({"tilvara-no-such-opener", "https://example.com"});
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
    // An empty vector names no program, so it is refused.
    EXPECT_FALSE(DesktopLinks::Spawn({}));
}

} // namespace
