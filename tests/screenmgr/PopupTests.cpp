// A screen's back action, its covered state, the animated popup with its shadow, the simple
// message popup, and the gallery's demonstration popup driven by clicks.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ScreenFixture.h"
#include "platform/core/World.h"
#include "platform/render/ui/Image.h"
#include "platform/render/ui/Text.h"
#include "scenes/GalleryScene.h"
#include "screenmgr/CancelTrigger.h"
#include "screenmgr/GUIBasePopup.h"
#include "screenmgr/Popup.h"
#include "screenmgr/ScreenManagerState.h"

namespace screentest {

// Runs screens and popups frame by frame and checks who holds the selection, who takes input and
// how far each animation has got. The fixture tests build their objects first, then call Run to
// wake the manager, and only then Show or Hide, stepping until the manager's next pass has acted.
// The gallery test needs no fixture: it loads the real scene in its own world and reaches the
// popup through button clicks alone.
GameObject* ButtonObject(test::TestWorld& t, const char* name, BaseScreen& screen) {
    GameObject* go = t.world.CreateUIObject(name, &screen.transform());
    go->AddComponent<engine::Button>();
    return go;
}

int Presses(GameObject* go) {
    return go->GetComponent<engine::Button>()->pressCount();
}

// One row of the back-key table. The press counts are running totals on the cancel button, so 1
// then 2 means one press for each back key.
struct BackCase {
    const char* label;
    bool instantCancelButton;
    bool disableCancelHandler;
    int pressesAfterFirst;
    int pressesAfterSecond;
};
// GoogleTest finds this by argument-dependent lookup and prints the label instead of the struct's
// raw bytes.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.label;
}

class PopupBackActionTest : public ScreenFixture, public ::testing::WithParamInterface<BackCase> {};

TEST_P(PopupBackActionTest, BackKeySelectsOrPressesTheCancelButton) {
    const BackCase& c = GetParam();
    manager->instantCancelButton = c.instantCancelButton;
    TestScreen* dialog = Screen("Dialog");
    GameObject* close = ButtonObject(t, "Close", *dialog);
    GameObject* other = ButtonObject(t, "Other", *dialog);
    // Both buttons need the trigger because the selection can differ between the two back keys: it
    // starts on Other and may have moved to Close by the second.
    for (GameObject* go : {close, other})
        go->AddComponent<ScreenMgr::CancelTrigger>()->disableCancelHandler = c.disableCancelHandler;
    dialog->cancelSelection = close->GetComponent<engine::Button>();
    Run();
    manager->Show("Dialog");
    Passes(1);
    t.Step();
    // Starting away from the cancel button makes a move of the selection visible.
    events->SetSelectedGameObject(other);

    events->Cancel();
    EXPECT_EQ(Presses(close), c.pressesAfterFirst);
    // The selection moves only in the SelectsFirst row. There the first key selects Close without
    // pressing it, and the second presses it, giving 0 then 1.
    EXPECT_EQ(events->currentSelectedGameObject(),
              c.disableCancelHandler || c.instantCancelButton ? other : close);
    events->Cancel();
    EXPECT_EQ(Presses(close), c.pressesAfterSecond);
}

// The labels become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(PopupBack, PopupBackActionTest,
                         ::testing::Values(BackCase{"SelectsFirst", false, false, 0, 1},
                                           BackCase{"PressesAtOnce", true, false, 1, 2},
                                           BackCase{"Disabled", false, true, 0, 0}),
                         [](const auto& p) { return std::string(p.param.label); });

class PopupScreenTest : public ScreenFixture {};

TEST_F(PopupScreenTest, CoveredScreenStaysOnDisplayWithoutInputAndGetsItBack) {
    TestScreen* a = Screen("A");
    ButtonObject(t, "First", *a);
    GameObject* chosen = ButtonObject(t, "Chosen", *a);
    TestScreen* never = Screen("Never");
    Run();
    // Run has woken this screen but no Show has named it, so the call meets a screen that was not
    // activated.
    never->OnDeactivated(true, true);
    EXPECT_FALSE(never->canBeDestroyed) << "a screen never activated ignores deactivation";

    manager->Show("A");
    Passes(1);
    // The second button is chosen on purpose: getting it back later cannot be mistaken for a
    // default choice of the first.
    a->selectedObject = chosen;
    a->OnDeactivated(false, false);
    EXPECT_TRUE(a->isVisible);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_FALSE(a->canvasGroup->blocksRaycasts);

    // With the selection emptied, the last check passes only if the reactivation restores it.
    events->SetSelectedGameObject(nullptr);
    a->OnActivated();
    t.Step();
    EXPECT_TRUE(a->canvasGroup->blocksRaycasts);
    EXPECT_EQ(a->animationsIn, 1) << "no second in animation";
    EXPECT_EQ(events->currentSelectedGameObject(), chosen);
}

// A popup whose shadow is its own image, or one the designer gives.
class PopupGUIBaseTest : public ScreenFixture, public ::testing::WithParamInterface<bool> {
protected:
    // Call before Run. With the parameter true the shadow is a child image handed to the popup;
    // with false it sits on the popup's own object and m_backgroundShadow stays unset, so the
    // popup has to find it itself.
    GUIBasePopup* MakePopup() {
        GameObject* root = t.world.CreateUIObject("Notice", &manager->transform());
        root->rectTransform()->Stretch();
        root->AddComponent<engine::CanvasGroup>();
        engine::ui::Image* shadow = nullptr;
        if (GetParam()) {
            GameObject* own = t.world.CreateUIObject("Shadow", &root->transform());
            shadow = own->AddComponent<engine::ui::Image>();
        } else {
            shadow = root->AddComponent<engine::ui::Image>();
        }
        shadow->color = engine::Color{0, 0, 0, 0.6f};
        auto* popup = root->AddComponent<GUIBasePopup>();
        if (GetParam())
            popup->m_backgroundShadow = shadow;
        // The test reads times and positions from the same object that drives the popup, so the
        // expectations follow its values.
        popup->configures = &motion;
        popup->popupContent = t.world.CreateUIObject("Content", &root->transform());
        m_shadow = shadow;
        return popup;
    }
    float ShadowAlpha() const { return m_shadow->color.a; }
    engine::Vec2 ContentAt(GUIBasePopup& p) const {
        return p.popupContent->rectTransform()->anchoredPosition;
    }

    PopupAnimationConfigures motion;

private:
    engine::ui::Image* m_shadow = nullptr;
};

TEST_P(PopupGUIBaseTest, ShadowFadesToItsRememberedAlphaOnEveryShow) {
    GUIBasePopup* popup = MakePopup();
    Run();
    // The second round matters: the hide leaves the shadow part-way faded, and a popup that took
    // its normal alpha from that state would miss 0.6 here.
    for (int show = 0; show < 2; ++show) {
        SCOPED_TRACE("show " + std::to_string(show + 1));
        manager->Show("Notice");
        // StepUntil gives -1 on a timeout, so a positive count also proves that the popup
        // appeared. The checks below look at that very first visible frame.
        ASSERT_GT(StepUntil([&] { return popup->isVisible; }), 0);
        EXPECT_LT(ShadowAlpha(), 0.05f) << "starts from transparent";
        EXPECT_GT(ContentAt(*popup).y, 1000.0f) << "starts near startPos";
        int frames = StepUntil([&] { return !popup->IsTransitioning(); });
        // Seconds become frames at 60 steps each, so 0.5 s would be 30 frames, with one frame of
        // slack.
        EXPECT_NEAR(frames, motion.animInTime * 60.0f, 1.0f);
        EXPECT_NEAR(ShadowAlpha(), 0.6f, 1e-4f);
        EXPECT_NEAR(popup->normalShadowAlpha(), 0.6f, 1e-6f);
        EXPECT_EQ(ContentAt(*popup), motion.endPos);
        // The frame rate target is 30 while the popup rests open and must be 60 again once it is
        // gone.
        EXPECT_EQ(engine::Time::targetFrameRate(), 30);

        manager->Hide();
        ASSERT_GT(StepUntil([&] { return !popup->gameObject().activeSelf(); }), 0);
        EXPECT_EQ(ContentAt(*popup), motion.startPos);
        // The shadow fades over the in-time, so it is still part-way when the object goes.
        EXPECT_GT(ShadowAlpha(), 0.1f);
        EXPECT_EQ(engine::Time::targetFrameRate(), 60);
        // Ten passes of the manager, so that the hide is fully settled before the next show.
        t.Step(60);
    }
}

INSTANTIATE_TEST_SUITE_P(PopupShadow, PopupGUIBaseTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "DesignerShadow" : "OwnImage"; });

TEST_F(PopupScreenTest, MessagePopupWritesItsTextAndPopsItsPanel) {
    GameObject* root = t.world.CreateUIObject("Message", &manager->transform());
    root->AddComponent<engine::CanvasGroup>();
    auto* popup = root->AddComponent<ScreenMgr::Popup>();
    t.world.CreateUIObject("Backdrop", &root->transform());
    GameObject* panel = t.world.CreateUIObject("Panel", &root->transform());
    popup->textMessage = panel->AddComponent<engine::ui::Text>();
    // Set before the popup wakes; the label is checked only once the popup is visible.
    popup->Message = "Saved!";
    Run();

    manager->Show("Message");
    ASSERT_GT(StepUntil([&] { return popup->isVisible; }), 0);
    EXPECT_EQ(popup->textMessage->text, "Saved!");
    EXPECT_LT(panel->transform().localScale.x, 0.3f);
    // The result is not checked here, because a timeout would leave the scale short of one and
    // fail the next line.
    StepUntil([&] { return !popup->IsTransitioning(); });
    EXPECT_EQ(panel->transform().localScale, engine::Vec3::One());

    manager->Hide();
    // The limit of 30 frames demands that the popup is gone within half a second.
    EXPECT_GT(StepUntil([&] { return !root->activeSelf(); }, 30), 0);
}

TEST(PopupGallery, ShowButtonSlidesThePopupInAndOkSlidesItOut) {
    test::TestWorld t;
    t.world.RegisterScene(Orvo::app::GALLERY_SCENE, Orvo::app::BuildGallery);
    t.world.LoadSceneNow(Orvo::app::GALLERY_SCENE);
    t.Step();
    // A failed ASSERT returns from this lambda only, so the test itself goes on to its next step.
    auto click = [&](const char* name) {
        GameObject* go = t.world.Find(name);
        ASSERT_NE(go, nullptr) << name;
        EXPECT_TRUE(engine::EventSystem::Current()->Click(*go->GetComponent<engine::Button>()));
    };
    // Asks for a fresh description on each call, so one lambda serves before, during and after the
    // popup.
    auto current = [] { return ScreenMgr::DescribeScreenManager()["current"]; };
    EXPECT_TRUE(current().is_null());

    click("GalleryShowPopup");
    t.Step(6);
    EXPECT_EQ(current(), Orvo::app::GALLERY_POPUP);
    EXPECT_EQ(ScreenMgr::DescribeScreenManager()["popups"],
              nlohmann::json::array({Orvo::app::GALLERY_POPUP}));
    // 45 frames, 0.75 s, for the slide in before OK is clicked.
    t.Step(45);
    click("GalleryPopupOK");
    // Six frames for the manager's pass to take up the hide, then 16, about 0.27 s, for the slide
    // out.
    t.Step(6 + 16);
    EXPECT_TRUE(current().is_null());
    EXPECT_EQ(t.world.Find(Orvo::app::GALLERY_POPUP), nullptr) << "hidden again";
    EXPECT_TRUE(ScreenMgr::DescribeScreenManager()["popups"].empty());
    EXPECT_FALSE(engine::Log::Contains("failed"));
}

} // namespace screentest
