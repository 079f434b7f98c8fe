// The rating popup: each dismiss returns to whoever opened it (home, game over, play), rating
// stores the flag and opens the store page (and so takes focus away without the lost-focus
// interstitial on return), the state changes only when an animation ends, and the order of
// click, event and action of its buttons.
#include <gtest/gtest.h>

#include "platform/core/Settings.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/MenuScene.h"

namespace {

using ShowBy = GUIRating::ShowBy;
using Orvo::MenuBar;

// What Rate opens while the settings have their built-in values. Tests that change a setting reset
// it, or the comparison with this address would fail in whichever test ran next.
const char* const STORE_ADDRESS = "market://details?id=com.tilvara.game";

// One case: who opens the popup, and the object name of the button that dismisses it.
struct Opening {
    ShowBy by;
    const char* button;
};

class RatingReturnTest : public ::testing::TestWithParam<Opening> {};

// Opens the popup the way its opener does and waits until it is fully shown.
void Open(test::MenuScene& m, ShowBy by) {
    Orvo::GameManager& gm = m.manager();
    if (by == ShowBy::BY_GAMEPLAY) {
        // The back key offers the popup only until the player has rated. Once the flag is stored
        // it opens the pause menu instead, and the wait below would run out.
        m.s.input.BackKeyReleased();
    } else {
        // The home and game-over screens have the board hidden when they open the popup.
        gm.HideBoard(0.5f);
        // At 60 steps a second, 30 steps are the 0.5 s of the board's slide, so the board is away
        // before the popup comes.
        m.s.t.Step(30);
        gm.ShowRating(by);
    }
    ASSERT_TRUE(m.StepUntil([&] { return m.rating->state() == GUIRating::State::SHOWING; }));
}

TEST_P(RatingReturnTest, EachDismissReturnsToWhereThePopupWasOpened) {
    const Opening o = GetParam();
    test::MenuScene m;
    Orvo::GameManager& gm = m.manager();
    Open(m, o.by);
    EXPECT_EQ(m.rating->showBy(), o.by);
    EXPECT_TRUE(m.Describe()["screens"]["rating"]);
    // Neither screen is up yet, even when the popup was opened in its name, so one that shows
    // after the dismiss was brought up by the dismiss.
    EXPECT_FALSE(gm.guiHome()->isShowing());
    EXPECT_FALSE(gm.guiGameOver()->isShowing());

    ASSERT_TRUE(m.Click(o.button));
    EXPECT_EQ(m.rating->state(), GUIRating::State::SHOWING) << "until the hide has finished";
    ASSERT_TRUE(m.StepUntil([&] { return m.rating->state() == GUIRating::State::HIDING; }));
    EXPECT_FALSE(m.Describe()["screens"]["rating"]);
    // Another 40 steps, about 0.67 s, let the movement that the dismiss started come to rest
    // before positions are read.
    m.s.t.Step(40);

    // Comparing with the opener checks absence as well: opened from play, both screens must stay
    // down.
    EXPECT_EQ(gm.guiHome()->isShowing(), o.by == ShowBy::BY_HOME);
    EXPECT_EQ(gm.guiGameOver()->isShowing(), o.by == ShowBy::BY_GAME_OVER);
    const float barY = m.menu->rectTrans()->anchoredPosition.y;
    const float gridX = gm.m_GridTrans->transform().localPosition.x;
    if (o.by == ShowBy::BY_GAMEPLAY) {
        EXPECT_FLOAT_EQ(barY, m.menu->originalAnchoredPositionY()) << "the board is back";
        EXPECT_NEAR(gridX, 0.0f, 1e-4f);
    } else {
        EXPECT_FLOAT_EQ(barY, MenuBar::HIDDEN_Y) << "the board stays hidden";
        EXPECT_NEAR(gridX, 15.0f, 1e-4f);
    }

    // Only Rate may store the flag and open an address; the other two buttons must leave the flag
    // at 0 and the list empty.
    const bool rated = std::string(o.button) == "RatingRateButton";
    EXPECT_EQ(m.s.t.prefs.GetInt("prefs_rated_5_stars", 0), rated ? 1 : 0);
    EXPECT_EQ(m.links.openedUrls(),
              rated ? std::vector<std::string>{STORE_ADDRESS} : std::vector<std::string>{});
    EXPECT_EQ(m.Describe()["openedUrls"],
              rated ? nlohmann::json::array({STORE_ADDRESS}) : nlohmann::json::array());
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// The case of BY_GAME_OVER with the later button becomes "GameOver_RatingLaterButton".
std::string OpeningName(const ::testing::TestParamInfo<Opening>& info) {
    const char* by = info.param.by == ShowBy::BY_HOME        ? "Home"
                     : info.param.by == ShowBy::BY_GAME_OVER ? "GameOver"
                                                             : "Gameplay";
    return std::string(by) + "_" + info.param.button;
}

// Three openers times three buttons, nine cases in all, because where a dismiss leads must depend
// on the opener and not on the button.
INSTANTIATE_TEST_SUITE_P(RatingFrom, RatingReturnTest,
                         ::testing::Values(Opening{ShowBy::BY_HOME, "RatingRateButton"},
                                           Opening{ShowBy::BY_HOME, "RatingLaterButton"},
                                           Opening{ShowBy::BY_HOME, "RatingNoThanksButton"},
                                           Opening{ShowBy::BY_GAME_OVER, "RatingRateButton"},
                                           Opening{ShowBy::BY_GAME_OVER, "RatingLaterButton"},
                                           Opening{ShowBy::BY_GAME_OVER, "RatingNoThanksButton"},
                                           Opening{ShowBy::BY_GAMEPLAY, "RatingRateButton"},
                                           Opening{ShowBy::BY_GAMEPLAY, "RatingLaterButton"},
                                           Opening{ShowBy::BY_GAMEPLAY, "RatingNoThanksButton"}),
                         OpeningName);

TEST(RatingTest, TheStateChangesOnlyWhenAnAnimationEndsAndASecondShowStartsAgain) {
    test::MenuScene m;
    // The popup is opened by hand here because Open returns only once it is fully shown, too late
    // to look into the show.
    m.manager().HideBoard(0.5f);
    m.s.t.Step(30);
    m.manager().ShowRating(ShowBy::BY_HOME);
    engine::GameObject* panel = m.rating->m_ContainerRectTrans.Get();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(panel->rectTransform()->anchoredPosition.y, GUIRating::HIDDEN_Y);
    // Three buttons: the last pop ends at 0.7 + 0.2 * 2 + 0.1 = 1.2 s.
    m.s.t.Step(60);
    EXPECT_EQ(m.rating->state(), GUIRating::State::HIDING);
    m.manager().ShowRating(ShowBy::BY_HOME);
    EXPECT_FLOAT_EQ(panel->rectTransform()->anchoredPosition.y, GUIRating::HIDDEN_Y);
    // Counted from the second show, 71 steps are 1.18 s and two more make 1.22 s, on either side
    // of 1.2 s. Had the first show simply run on, it would be 131 steps old and long finished.
    m.s.t.Step(71);
    EXPECT_EQ(m.rating->state(), GUIRating::State::HIDING);
    m.s.t.Step(2);
    EXPECT_EQ(m.rating->state(), GUIRating::State::SHOWING);
    EXPECT_FLOAT_EQ(panel->rectTransform()->anchoredPosition.y, 0.0f);
    for (const auto& b : m.rating->m_ButtonTransArray)
        EXPECT_EQ(b->transform().localScale, (engine::Vec3{0.8f, 0.8f, 0.8f}));

    // The hide: the panel leaves at 0.7 s and is gone at 1.2 s.
    ASSERT_TRUE(m.Click("RatingLaterButton"));
    m.s.t.Step(71);
    // During the hide the state still reads SHOWING, so the state alone does not tell a resting
    // popup from a leaving one.
    EXPECT_EQ(m.rating->state(), GUIRating::State::SHOWING);
    EXPECT_TRUE(panel->activeSelf());
    m.s.t.Step(2);
    EXPECT_EQ(m.rating->state(), GUIRating::State::HIDING);
    EXPECT_FALSE(panel->activeSelf());
}

TEST(RatingTest, AfterRatingTheBackKeyOpensThePauseMenuAfterADismissItOffersThePopupAgain) {
    test::MenuScene m;
    Open(m, ShowBy::BY_GAMEPLAY);
    ASSERT_TRUE(m.Click("RatingNoThanksButton"));
    ASSERT_TRUE(m.StepUntil([&] { return m.rating->state() == GUIRating::State::HIDING; }));
    m.s.t.Step(40);
    // This second opening is the check that a dismiss stores nothing: Open waits for SHOWING,
    // which the back key reaches only while the flag is unset.
    Open(m, ShowBy::BY_GAMEPLAY);
    ASSERT_TRUE(m.Click("RatingRateButton"));
    ASSERT_TRUE(m.StepUntil([&] { return m.rating->state() == GUIRating::State::HIDING; }));
    // The store gives the focus back 30 frames after it opened, so by the end of the hide and
    // these steps the back key meets a game in focus again.
    m.s.t.Step(40);

    m.s.input.BackKeyReleased();
    m.s.t.Step(60);
    EXPECT_EQ(m.menu->state(), Orvo::MenuBar::State::SHOWED);
    EXPECT_FALSE(m.rating->isShown());
}

// A store address the links service refuses takes the player nowhere: focus never leaves, so
// the mark made for the store goes back at once instead of standing for the next real return.
TEST(RatingTest, ARefusedStoreAddressPutsTheScreenTypeBackAndStoresNothing) {
    const std::pair<const char*, const char*> refused[] = {
        {Orvo::SETTING_PACKAGE_ID, "not a package"},
        {Orvo::SETTING_STORE_URL, "file:///etc/passwd"},
        {Orvo::SETTING_STORE_URL, "javascript:alert(1)"},
    };
    for (const auto& [key, value] : refused) {
        SCOPED_TRACE(value);
        Orvo::DeclareScreenSettings();
        const engine::Status set = engine::Settings::SetFromText(key, value);
        // Setting the value succeeds; the refusal comes only when Rate tries to open the address.
        ASSERT_TRUE(set) << set.error();
        test::MenuScene m;
        m.ServicesReady();
        Open(m, ShowBy::BY_GAMEPLAY);
        ASSERT_TRUE(m.Click("RatingRateButton"));
        EXPECT_TRUE(m.links.openedUrls().empty());
        // No frame has run since the press, so the mark was put back within it. With an accepted
        // address it would stay RATING until the focus returns.
        EXPECT_EQ(m.manager().screenType(), Orvo::ScreenType::NORMAL);
        EXPECT_EQ(m.s.t.prefs.GetInt(Orvo::Consts::PREFS_RATED_5_STARS, 0), 0);
        // Settings outlive the scene. Left in place, the package id of the first round would still
        // be set in the second.
        engine::Settings::ResetToBuiltIn();
    }
}

TEST(RatingTest, TheStoreAddressSettingIsWhatRateOpens) {
    Orvo::DeclareScreenSettings();
    const engine::Status set = engine::Settings::SetFromText(
        Orvo::SETTING_STORE_URL, "https://games.example.org/tilvara/rate");
    ASSERT_TRUE(set) << set.error();
    test::MenuScene m;
    m.ServicesReady();
    Open(m, ShowBy::BY_GAMEPLAY);
    ASSERT_TRUE(m.Click("RatingRateButton"));
    // The setting replaces the whole address, and no package id is added to it.
    EXPECT_EQ(m.links.openedUrls(),
              std::vector<std::string>{"https://games.example.org/tilvara/rate"});
    EXPECT_EQ(m.s.t.prefs.GetInt(Orvo::Consts::PREFS_RATED_5_STARS, 0), 1);
    engine::Settings::ResetToBuiltIn();
}

TEST(RatingTest, RateSendsItsEventsAroundTheStoreOpeningStoresTheFlagAndTakesOnePress) {
    // Holds the setting for the length of the test. The destructor resets it even when an ASSERT
    // leaves the test early, and since it is declared before the scene, it does so after the scene
    // is gone.
    struct PackageId {
        PackageId() {
            Orvo::DeclareScreenSettings();
            const engine::Status set =
                engine::Settings::SetFromText(Orvo::SETTING_PACKAGE_ID, "org.example.blocks");
            // EXPECT, because the ASSERT macros return from the function and cannot be used in a
            // constructor.
            EXPECT_TRUE(set) << set.error();
        }
        ~PackageId() { engine::Settings::ResetToBuiltIn(); }
    } packageId;
    test::MenuScene m;
    m.ServicesReady();
    Open(m, ShowBy::BY_GAMEPLAY);
    const int clicks = m.Clicks();
    const int saves = m.s.t.prefs.SaveCount();
    ASSERT_TRUE(m.Click("RatingRateButton"));
    // Click tells only that a pointer could press the button, so it is true here although the
    // popup ignores the press: no sound, no event and no second address follow.
    EXPECT_TRUE(m.Click("RatingRateButton")) << "still on screen";
    EXPECT_TRUE(m.Click("RatingNoThanksButton"));
    EXPECT_GT(m.s.t.prefs.SaveCount(), saves);
    EXPECT_EQ(m.links.openedUrls(),
              std::vector<std::string>{"market://details?id=org.example.blocks"})
        << "a second press while the popup leaves does nothing";

    std::vector<test::TracedEvent> events =
        m.Traced({"show_popup_rate", "Button_rate_5star", "open_store", "Button_No_thanks",
                  "Button_Remind_later"});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "show_popup_rate");
    EXPECT_EQ(events[1].name, "Button_rate_5star");
    // Together the two snapshots fix the order within one press: click sound and mark,
    // Button_rate_5star, the store opening, open_store, and the flag last.
    EXPECT_EQ(events[1].clicks, clicks + 1);
    EXPECT_EQ(events[1].screenType, Orvo::ScreenType::RATING) << "marked before it leaves";
    EXPECT_EQ(events[1].openedUrls, 0u);
    EXPECT_EQ(events[2].name, "open_store");
    EXPECT_EQ(events[2].openedUrls, 1u);
    EXPECT_EQ(events[2].rated, 0) << "stored after the store was asked to open";
    EXPECT_EQ(m.Clicks(), clicks + 1);

    // The store takes the focus away in the next frame and gives it back 30 frames after it
    // opened; the return shows no interstitial and clears the mark.
    m.s.t.Step(29);
    EXPECT_EQ(m.manager().screenType(), Orvo::ScreenType::RATING);
    m.s.t.Step(1);
    EXPECT_EQ(m.manager().screenType(), Orvo::ScreenType::NORMAL);

    ASSERT_TRUE(m.StepUntil([&] { return m.rating->state() == GUIRating::State::HIDING; }));
    m.s.t.Step(40);
    // Opened as from home, since the flag is stored by now and the back key would bring the pause
    // menu.
    Open(m, ShowBy::BY_HOME);
    ASSERT_TRUE(m.Click("RatingLaterButton"));
    ASSERT_TRUE(m.StepUntil([&] { return m.rating->state() == GUIRating::State::HIDING; }));
    m.s.t.Step(40);
    Open(m, ShowBy::BY_HOME);
    ASSERT_TRUE(m.Click("RatingNoThanksButton"));
    events = m.Traced({"Button_No_thanks", "Button_Remind_later"});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Button_Remind_later");
    // One click came from Rate and one from this button; the ignored presses added none. The next
    // dismiss makes it three.
    EXPECT_EQ(events[0].clicks, clicks + 2);
    EXPECT_EQ(events[1].name, "Button_No_thanks");
    EXPECT_EQ(events[1].clicks, clicks + 3);
}

} // namespace
