// The desktop network's ads drawn on a canvas with a screen manager: the banner strip along
// the bottom edge, and the interstitial popup at the top layer that keeps pointers and the
// back key from the game, offers closing after 2 s and takes the focus exactly once.
#include "ads/AdsLayout.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdStandInPresenter.h"
#include "ads/GUIAdInterstitial.h"
#include "platform/core/Screen.h"
#include "platform/input/EventSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "platform/services/DesktopAds.h"
#include "platform/services/Services.h"
#include "screenmgr/ScreenManager.h"
#include "support/TestWorld.h"

namespace {

// The canvas gets this same size, so tap points are written as fractions of it: 0.9 of the height
// is pixel 1152.
constexpr int SCREEN_W = 720;
constexpr int SCREEN_H = 1280;

// Keeps each focus change with the frame it arrived in, so a test can check the exact frame as
// well as the order and the number of changes.
class FocusRecorder : public engine::Behaviour {
public:
    void OnApplicationFocus(bool hasFocus) override {
        changes.emplace_back(engine::World::Current()->clock().frame, hasFocus);
    }
    std::vector<std::pair<uint64_t, bool>> changes;
};

// Turns the ad callbacks into a list of names, so one comparison checks which events came, in what
// order and how often. The handlers capture this object's address, so it must stay in place while
// an ad can still call them.
struct Events {
    std::vector<std::string> names;
    engine::AdHandlers Handlers() {
        engine::AdHandlers h;
        h.loaded = [this] { names.emplace_back("loaded"); };
        h.failedToLoad = [this](const std::string&) { names.emplace_back("failed"); };
        h.opening = [this] { names.emplace_back("opening"); };
        h.closed = [this] { names.emplace_back("closed"); };
        h.leavingApplication = [this] { names.emplace_back("left"); };
        return h;
    }
};

// Builds a small game screen with the ads over it and drives it frame by frame. The world is
// stepped by hand at 60 steps a second, so step counts in the tests stand for time: 30 steps are
// half a second.
class AdsLayoutTest : public ::testing::Test {
protected:
    explicit AdsLayoutTest(bool headless = false) : network({1.0, 0.0, "No fill", headless, 0}) {
        engine::Screen::SetSize(SCREEN_W, SCREEN_H);
        // Set before BuildAds runs below, after which the banner test expects the presenter to be
        // registered with this network.
        engine::Services::Current().ads = &network;
        t.world.AddFrameSystem(&input);
        engine::World& w = t.world;
        w.BeginBuild();
        engine::GameObject* canvasObject = w.CreateUIObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->SetScreenSize({SCREEN_W, SCREEN_H});
        screens = canvasObject->AddComponent<ScreenMgr::ScreenManager>();
        events = w.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
        // The game's UI under the ads: one button over the whole screen.
        engine::GameObject* game = w.CreateUIObject("GameButton", &canvasObject->transform());
        game->rectTransform()->Stretch();
        game->AddComponent<engine::ui::Image>()->color = engine::Color::FromHex(0x1B1F3B);
        gameButton = game->AddComponent<engine::Button>();
        focus = w.CreateGameObject("Focus")->AddComponent<FocusRecorder>();
        // Built after the game button under the same canvas, so the ads are drawn over it. A press
        // that reached the button would show up in its press count.
        Orvo::app::BuildAds(w, canvasObject->transform());
        w.EndBuild();
        popup = w.FindObjectOfType<GUIAdInterstitial>(true);
        presenter = w.FindObjectOfType<Orvo::AdStandInPresenter>(true);
        t.Step(2);
    }
    // The input system is declared after the world and so is destroyed before it; removing it here
    // keeps the world from holding a dead frame system.
    ~AdsLayoutTest() override { t.world.RemoveFrameSystem(&input); }

    // Loading needs one step before the ad reports itself loaded. Show is called without a step
    // after it, so callers step on until the popup is up. The caller owns the ad and must keep it
    // alive for as long as it should show.
    std::unique_ptr<engine::InterstitialAd> ShowInterstitial() {
        auto ad = network.CreateInterstitial("unit");
        ad->Subscribe(log.Handlers());
        ad->LoadAd();
        t.Step();
        EXPECT_TRUE(ad->IsLoaded());
        ad->Show();
        return ad;
    }
    // Down and up fall in different frames, so the press is seen before its release. A tap takes
    // three steps in all, which counts towards any timing in the test.
    void Tap(engine::Vec2 pixel) {
        input.FingerDown(0, pixel);
        t.Step();
        input.FingerUp(0, pixel);
        t.Step(2);
    }
    // Steps until the popup is the screen manager's current screen, at most 0.5 s.
    uint64_t StepUntilPopupUp() {
        for (int i = 0; i < 30 && screens->Current != popup; ++i)
            t.Step();
        EXPECT_TRUE(screens->Current == popup);
        // The frame in which the popup was first seen as current, the base for the focus check.
        return t.frame();
    }

    // Declared ahead of the world, so it is destroyed after the world and the presenter it knows.
    engine::DesktopAds network;
    test::TestWorld t;
    engine::InputSystem input;
    engine::Canvas* canvas = nullptr;
    ScreenMgr::ScreenManager* screens = nullptr;
    engine::EventSystem* events = nullptr;
    engine::Button* gameButton = nullptr;
    FocusRecorder* focus = nullptr;
    GUIAdInterstitial* popup = nullptr;
    Orvo::AdStandInPresenter* presenter = nullptr;
    Events log;
};

// Runs the same fixture with the network's headless flag set; a fixture needs a constructor
// without arguments, hence the subclass.
class AdsLayoutHeadlessTest : public AdsLayoutTest {
protected:
    AdsLayoutHeadlessTest() : AdsLayoutTest(true) {}
};

TEST_F(AdsLayoutTest, TheBannerRisesAlongTheBottomEdgeOnceLoadedAndAPressVisitsTheAd) {
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(network.presenter(), presenter);
    engine::GameObject* strip = presenter->m_Banner.Get();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->activeSelf());

    auto banner = network.CreateBanner("b", engine::BannerSize::AnchoredAdaptivePortraitFullWidth,
                                       engine::BannerPosition::Bottom);
    banner->Subscribe(log.Handlers());
    banner->LoadAd();
    // Half a second, enough for the banner to load and finish rising before its rectangle is
    // measured.
    t.Step(30);
    ASSERT_TRUE(strip->activeSelf());
    const engine::Rect rect = strip->rectTransform()->CanvasRect();
    EXPECT_NEAR(rect.y, 0.0f, 0.5f);
    EXPECT_NEAR(rect.x, 0.0f, 0.5f);
    EXPECT_NEAR(rect.width, canvas->rectTransform().rect().width, 0.5f);
    EXPECT_LE(rect.height, 90.0f);
    EXPECT_FALSE(presenter->m_BannerText->text.empty());

    // A press on the strip is the banner's, not the game's.
    Tap({SCREEN_W * 0.5f, 20.0f});
    EXPECT_EQ(gameButton->pressCount(), 0);
    t.Step(40);
    // The visit reports leaving the application between opening and closing, and the focus goes
    // and comes back once, as for an interstitial's call to action.
    EXPECT_EQ(log.names, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
    ASSERT_EQ(focus->changes.size(), 2u);
    EXPECT_FALSE(focus->changes[0].second);
    EXPECT_TRUE(focus->changes[1].second);

    banner->Destroy();
    // Checked without a step in between: destroying the banner must hide the strip at once.
    EXPECT_FALSE(strip->activeSelf());
}

TEST_F(AdsLayoutTest, TheInterstitialCoversEverythingAndClosesOnlyAfterTwoSeconds) {
    enum class Way { CloseButton, BackKey, CallToAction };
    // The three ways of closing share one popup, so each pass also proves that it can be shown
    // again after the last one closed it.
    for (Way way : {Way::CloseButton, Way::BackKey, Way::CallToAction}) {
        SCOPED_TRACE(static_cast<int>(way));
        // The fixture lives through all three passes, so the records of the previous one must go
        // before the exact lists are compared.
        log.names.clear();
        focus->changes.clear();
        auto ad = ShowInterstitial();
        const uint64_t upAt = StepUntilPopupUp();
        EXPECT_EQ(popup->layerPriority, ScreenMgr::LayerPriority::Alert);
        t.Step();
        ASSERT_EQ(focus->changes.size(), 1u);
        // The focus is lost exactly one frame after the popup becomes current, and the size check
        // above rules out a second loss.
        EXPECT_EQ(focus->changes[0], std::make_pair(upAt + 1, false));

        // Touches and the back key go to the ad, not to the game, even while it slides in.
        Tap({SCREEN_W * 0.5f, SCREEN_H * 0.9f});
        input.BackKeyReleased();
        t.Step(2);
        EXPECT_EQ(gameButton->pressCount(), 0);
        EXPECT_FALSE(popup->closeButtonShown());
        // A click on the close button must be refused while it is hidden, not merely have no
        // effect.
        EXPECT_FALSE(events->Click(*popup->m_CloseButton));
        EXPECT_TRUE(popup->isOpen());
        // Two seconds at 60 steps each. The six steps taken since the popup came up are added to
        // that, so the check falls just past the limit.
        t.Step(120);
        EXPECT_TRUE(popup->closeButtonShown());

        switch (way) {
        case Way::CloseButton:
            EXPECT_TRUE(events->Click(*popup->m_CloseButton));
            break;
        case Way::BackKey:
            input.BackKeyReleased();
            break;
        case Way::CallToAction:
            EXPECT_TRUE(events->Click(*popup->m_CallToActionButton));
            break;
        }
        // Closing takes some frames; the loop waits for it up to a second and the check after it
        // fails if the popup is still open.
        for (int i = 0; i < 60 && popup->isOpen(); ++i)
            t.Step();
        EXPECT_FALSE(popup->isOpen());
        EXPECT_FALSE(popup->gameObject().activeSelf());
        t.Step(2);
        EXPECT_FALSE(ad->IsShowing());
        // Only the call to action adds "left"; the button and the back key go straight from
        // opening to closed.
        EXPECT_EQ(log.names, way == Way::CallToAction
                                 ? (std::vector<std::string>{"loaded", "opening", "left", "closed"})
                                 : (std::vector<std::string>{"loaded", "opening", "closed"}));
        ASSERT_EQ(focus->changes.size(), 2u);
        EXPECT_TRUE(focus->changes[1].second);
        EXPECT_EQ(gameButton->pressCount(), 0);
        EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    }
}

TEST_F(AdsLayoutTest, DestroyingAShownAdTakesThePopupDown) {
    auto ad = ShowInterstitial();
    StepUntilPopupUp();
    t.Step(30);
    ad->Destroy();
    for (int i = 0; i < 60 && popup->isOpen(); ++i)
        t.Step();
    EXPECT_FALSE(popup->isOpen());
    t.Step();
    // An ad destroyed by its owner sends no "closed", yet the focus must still come back, or the
    // game would stay without it.
    EXPECT_EQ(log.names, (std::vector<std::string>{"loaded", "opening"}));
    ASSERT_EQ(focus->changes.size(), 2u);
    EXPECT_TRUE(focus->changes[1].second);
}

TEST_F(AdsLayoutHeadlessTest, AHeadlessAdClosesItselfAfterThreeSeconds) {
    auto ad = ShowInterstitial();
    StepUntilPopupUp();
    // 170 steps are about 2.8 s, just short of the three seconds; the 60 after them reach about
    // 3.8 s, leaving time for the popup to close. No input is sent in between.
    t.Step(170);
    EXPECT_TRUE(popup->isOpen());
    t.Step(60);
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(log.names, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

} // namespace
