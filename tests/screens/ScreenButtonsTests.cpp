// The row of buttons, the tiles and the policy link that the home and the game-over screens
// share: each button clicks, then sends its event, then acts, on either screen.
#include <gtest/gtest.h>

#include "leaderboard/LeaderboardManager.h"
#include "score/ScoreController.h"
#include "screens/ScreensScene.h"

namespace {

using Orvo::ScreenType;

struct ScreenCase {
    const char* name;   // the prefix of its buttons' names
    const char* place;  // the suffix of its events
    bool reachedByLoss; // game over: a lost game; home: the way home
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

const ScreenCase SCREEN_CASES[] = {
    {"Home", "home", false},
    {"GameOver", "game_over", true},
};

// What the test asks of either screen.
struct ScreenUnderTest {
    std::function<bool()> tilesShown, animating, isShowing, animatingAtEvent;
    std::function<void()> show, hide;
};

template <typename Screen>
ScreenUnderTest Wrap(Screen& screen, bool test::EventMoment::*atEvent,
                     std::vector<test::EventMoment>& trace) {
    return {[&screen] { return screen.tilesShown(); },
            [&screen] { return screen.animating(); },
            [&screen] { return screen.isShowing(); },
            [&trace, atEvent] { return !trace.empty() && trace[0].*atEvent; },
            [&screen] { screen.Show(nullptr); },
            [&screen] { screen.Hide(nullptr); }};
}

class ScreenButtonsTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenButtonsTest, EachButtonClicksThenSendsItsEventThenActs) {
    const ScreenCase& c = GetParam();
    const std::string name = c.name;
    const std::string place = c.place;
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    // Analytics first: Firebase's readiness starts a fetch of its own.
    scene.ReadyAnalytics();
    ASSERT_TRUE(scene.LoadTiles());
    test::PlayScene& s = scene.s;
    s.t.prefs.SetInt("prefs_high_score", 300);
    s.manager().scoreController()->LoadSavedData();
    const ScreenUnderTest screen =
        c.reachedByLoss ? Wrap(*scene.gameOver, &test::EventMoment::gameOverAnimating, scene.trace)
                        : Wrap(*scene.home, &test::EventMoment::homeAnimating, scene.trace);
    if (c.reachedByLoss) {
        scene.LoseGame();
        scene.Wait(2.4);
    } else {
        s.manager().ShowHome();
        scene.Wait(3.0);
    }
    // Until a show lays out the tiles.
    for (int i = 0; i < 20 && !screen.tilesShown(); ++i) {
        screen.hide();
        scene.Wait(2.1);
        screen.show();
        scene.Wait(2.4);
    }
    ASSERT_TRUE(screen.tilesShown());

    struct Link {
        std::string button;
        std::string event;
        ScreenType screenType;
        const char* url;
    };
    const Link links[] = {
        {name + "PolicyButton",
         "Link_policy_game_" + std::string(c.reachedByLoss ? "over" : "home"), ScreenType::POLICY,
         Orvo::DEFAULT_PRIVACY_POLICY_URL},
        {name + "Ads1Button", "icon_ads_game_1_" + place, ScreenType::CLICKED_ADS,
         "https://example.org/alpha"},
        {name + "Ads2Button", "icon_ads_game_2_" + place, ScreenType::CLICKED_ADS,
         "market://details?id=org.example.beta"},
    };
    for (const Link& link : links) {
        SCOPED_TRACE(link.button);
        s.manager().SetScreenType(ScreenType::NORMAL);
        scene.trace.clear();
        const int clicks = scene.Clicks();
        const size_t urls = scene.links.asked.size();
        ASSERT_TRUE(scene.Click(link.button));
        ASSERT_EQ(scene.trace.size(), 1u);
        EXPECT_EQ(scene.trace[0].event, link.event);
        EXPECT_EQ(scene.trace[0].clicks, clicks + 1);
        EXPECT_EQ(scene.trace[0].screenType, ScreenType::NORMAL);
        EXPECT_EQ(scene.trace[0].urls, urls);
        EXPECT_EQ(s.manager().screenType(), link.screenType);
        ASSERT_EQ(scene.links.asked.size(), urls + 1);
        EXPECT_EQ(scene.links.asked.back(), link.url);
        EXPECT_EQ(s.t.facebook.events().back(), link.event) << "both services hear it";
    }

    // A refused address takes the player nowhere: the mark is not left behind.
    s.manager().SetScreenType(ScreenType::NORMAL);
    scene.links.refuse = true;
    ASSERT_TRUE(scene.Click(name + "PolicyButton"));
    EXPECT_EQ(s.manager().screenType(), ScreenType::NORMAL);
    scene.links.refuse = false;

    scene.trace.clear();
    ASSERT_TRUE(scene.Click(name + "LeaderboardButton"));
    ASSERT_EQ(scene.trace.size(), 1u);
    EXPECT_EQ(scene.trace[0].event, "Button_rank_" + place);
    EXPECT_EQ(scene.trace[0].signIns, 0) << "the event comes before the sign-in";
    EXPECT_EQ(services.signIns, 1);
    EXPECT_EQ(s.manager().screenType(), ScreenType::LEADERBOARD);
    services.AnswerSignIn(true);
    scene.Wait(0.1);
    ASSERT_EQ(services.reports.size(), 1u);
    EXPECT_EQ(services.reports[0].score, 300);
    // The leaderboard is on its way until the report is answered, then its list covers the
    // screen; presses wait until it has closed.
    services.AnswerReport(true);
    scene.Wait(0.1);
    for (int i = 0; i < 40 && services.showingUI; ++i) {
        scene.Click("LeaderboardCloseButton");
        scene.Wait(0.1);
    }
    ASSERT_FALSE(services.showingUI);
    scene.Wait(0.5);

    scene.trace.clear();
    const int clicks = scene.Clicks();
    ASSERT_TRUE(scene.Click(name + "RateButton"));
    ASSERT_FALSE(scene.trace.empty());
    EXPECT_EQ(scene.trace[0].event, "Button_Rate_" + place);
    EXPECT_EQ(scene.trace[0].clicks, clicks + 1);
    EXPECT_FALSE(screen.animatingAtEvent()) << "the event comes before the hide starts";
    EXPECT_TRUE(screen.animating());
    scene.Wait(2.1);
    EXPECT_FALSE(screen.isShowing());
    ASSERT_NE(s.manager().m_Rating.Get(), nullptr);
    scene.Wait(2.0);
    EXPECT_EQ(s.manager().m_Rating->state(), GUIRating::State::SHOWING)
        << "the rating popup opens after the hide";
}

INSTANTIATE_TEST_SUITE_P(BothScreens, ScreenButtonsTest, ::testing::ValuesIn(SCREEN_CASES),
                         [](const ::testing::TestParamInfo<ScreenCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
