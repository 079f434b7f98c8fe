// Pointer clicks, submit, cancel and scripted clicks through the UI event system, on a
// 720x1280 screen whose canvas scales 2/3 from its 1080x1920 reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/EventSystem.h"
#include "platform/input/ICancelHandler.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Button.h"
#include "platform/render/Canvas.h"
#include "platform/render/CanvasGroup.h"
#include "platform/render/Graphic.h"
#include "platform/render/UIDrawOrder.h"
#include "support/TestWorld.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Graphic;
using engine::Vec2;

// Canvas units of the middle of the reference canvas.
constexpr Vec2 MIDDLE{540, 960};

struct CancelRecorder : engine::Behaviour, engine::ICancelHandler {
    void OnCancel() override { ++cancels; }
    int cancels = 0;
};

struct EventSystemTest : ::testing::Test {
    EventSystemTest() {
        t.world.AddFrameSystem(&input);
        canvas = MakeCanvas("Canvas", 0);
        events = t.world.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();
    }

    Canvas* MakeCanvas(const char* name, int order) {
        Canvas* c = t.world.CreateUIObject(name)->AddComponent<Canvas>();
        c->sortingOrder = order;
        c->SetScreenSize({720, 1280});
        return c;
    }
    // A UI element centred at `centre` (canvas units) with a graphic, and a button if asked.
    GameObject* Element(const char* name, engine::Transform& parent, Vec2 centre, Vec2 size,
                        bool button = true) {
        GameObject* go = t.world.CreateUIObject(name, &parent);
        engine::RectTransform* rt = go->rectTransform();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->anchoredPosition = centre - parent.gameObject().rectTransform()->CanvasRect().Min();
        rt->sizeDelta = size;
        go->AddComponent<Graphic>();
        if (button)
            go->AddComponent<Button>();
        return go;
    }
    GameObject* ButtonAtMiddle(const char* name) {
        return Element(name, canvas->transform(), MIDDLE, {200, 100});
    }
    static int Presses(GameObject* go) { return go->GetComponent<Button>()->pressCount(); }

    Vec2 Px(Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }
    void Tap(Vec2 downAt, Vec2 upAt, int finger = 0) {
        input.FingerDown(finger, Px(downAt));
        t.Step();
        input.FingerUp(finger, Px(upAt));
        t.Step();
    }
    void Tap(Vec2 at) { Tap(at, at); }

    engine::InputSystem input;
    test::TestWorld t;
    Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
};

TEST_F(EventSystemTest, TopMostGraphicDecidesWhichButtonIsPressed) {
    GameObject* below = ButtonAtMiddle("Below");
    GameObject* above = ButtonAtMiddle("Above");
    Tap(MIDDLE);
    EXPECT_EQ(Presses(below), 0);
    EXPECT_EQ(Presses(above), 1);

    // Sibling order is drawing order.
    above->transform().SetAsFirstSibling();
    Tap(MIDDLE);
    EXPECT_EQ(Presses(below), 1);

    // A label inside a button presses the button it belongs to.
    Element("Label", below->transform(), MIDDLE, {50, 50}, false);
    Tap(MIDDLE);
    EXPECT_EQ(Presses(below), 2);

    // A canvas of higher order covers one created earlier, whatever the creation order.
    Canvas* overlay = MakeCanvas("Overlay", 5);
    GameObject* popup = Element("Popup", overlay->transform(), MIDDLE, {200, 100});
    Tap(MIDDLE);
    EXPECT_EQ(Presses(popup), 1);
    overlay->sortingOrder = -1;
    Tap(MIDDLE);
    EXPECT_EQ(Presses(popup), 1);
    EXPECT_EQ(Presses(below), 3);

    // Outside every element nothing is pressed.
    Tap({10, 10});
    EXPECT_EQ(Presses(below) + Presses(above) + Presses(popup), 5);
}

TEST_F(EventSystemTest, BlockersGroupsAndInteractableDecideWhatIsReached) {
    GameObject* target = ButtonAtMiddle("Target");
    GameObject* blocker = Element("Blocker", canvas->transform(), MIDDLE, {600, 600}, false);

    // A plain graphic on top catches the pointer and presses nothing.
    Tap(MIDDLE);
    EXPECT_EQ(Presses(target), 0);

    // Not a raycast target: the pointer passes through it.
    blocker->GetComponent<Graphic>()->raycastTarget = false;
    Tap(MIDDLE);
    EXPECT_EQ(Presses(target), 1);

    // A group that blocks nothing lets the pointer through to what is below.
    blocker->GetComponent<Graphic>()->raycastTarget = true;
    CanvasGroup* blockerGroup = blocker->AddComponent<CanvasGroup>();
    blockerGroup->blocksRaycasts = false;
    Tap(MIDDLE);
    EXPECT_EQ(Presses(target), 2);

    // Such a group above the button itself leaves nothing to press.
    blocker->SetActive(false);
    CanvasGroup* panelGroup = canvas->gameObject().AddComponent<CanvasGroup>();
    panelGroup->blocksRaycasts = false;
    Tap(MIDDLE);
    EXPECT_EQ(Presses(target), 2);
    panelGroup->SetEnabled(false);

    // A button that is not interactable catches the pointer but does nothing, and does not
    // hand the click to a button below it.
    GameObject* under = ButtonAtMiddle("Under");
    under->transform().SetAsFirstSibling();
    target->GetComponent<Button>()->interactable = false;
    Tap(MIDDLE);
    EXPECT_EQ(Presses(target), 2);
    EXPECT_EQ(Presses(under), 0);
}

TEST_F(EventSystemTest, ReleaseDecidesTheClick) {
    GameObject* a = ButtonAtMiddle("A");
    GameObject* b = Element("B", canvas->transform(), MIDDLE + Vec2{0, 300}, {200, 100});

    Tap(MIDDLE, MIDDLE + Vec2{0, -300});
    EXPECT_EQ(Presses(a), 0);
    Tap(MIDDLE, MIDDLE + Vec2{0, 300});
    EXPECT_EQ(Presses(a) + Presses(b), 0);

    // Wandering off and coming back still clicks: only the release point is tested.
    input.FingerDown(0, Px(MIDDLE));
    t.Step();
    input.FingerMove(0, Px({10, 10}));
    t.Step();
    input.FingerUp(0, Px(MIDDLE + Vec2{90, 40}));
    t.Step();
    EXPECT_EQ(Presses(a), 1);

    // Down and up between two frames is still a click.
    input.FingerDown(0, Px(MIDDLE));
    input.FingerUp(0, Px(MIDDLE));
    t.Step(2);
    EXPECT_EQ(Presses(a), 2);

    // A cancelled touch, or every touch dropped on focus loss, clicks nothing.
    input.FingerDown(0, Px(MIDDLE));
    t.Step();
    input.FingerCancel(0);
    t.Step();
    input.FingerDown(1, Px(MIDDLE));
    t.Step();
    input.Reset();
    t.Step();
    input.FingerUp(1, Px(MIDDLE));
    t.Step();
    EXPECT_EQ(Presses(a), 2);
}

TEST_F(EventSystemTest, OnlyTheFirstFingerDrivesThePointer) {
    GameObject* a = ButtonAtMiddle("A");

    input.FingerDown(1, Px({10, 10}));
    t.Step();
    Tap(MIDDLE, MIDDLE, 2);
    EXPECT_EQ(Presses(a), 0);
    input.FingerUp(1, Px({10, 10}));
    t.Step();

    input.FingerDown(1, Px(MIDDLE));
    t.Step();
    Tap({10, 10}, {10, 10}, 2);
    input.FingerUp(1, Px(MIDDLE));
    t.Step();
    EXPECT_EQ(Presses(a), 1);
}

TEST_F(EventSystemTest, OffSwitchDropsPointerSubmitAndCancel) {
    GameObject* a = ButtonAtMiddle("A");
    auto* handler = a->AddComponent<CancelRecorder>();
    events->SetSelectedGameObject(a);

    events->SetEnabled(false);
    Tap(MIDDLE);
    EXPECT_FALSE(events->Submit());
    EXPECT_FALSE(events->Cancel());
    EXPECT_FALSE(events->Click(*a->GetComponent<Button>()));
    EXPECT_EQ(Presses(a), 0);
    EXPECT_EQ(handler->cancels, 0);
    EXPECT_EQ(engine::EventSystem::Current(), events);

    // Switched off and on again during a press: the press is gone.
    events->SetEnabled(true);
    input.FingerDown(0, Px(MIDDLE));
    t.Step();
    events->SetEnabled(false);
    t.Step();
    events->SetEnabled(true);
    input.FingerUp(0, Px(MIDDLE));
    t.Step();
    EXPECT_EQ(Presses(a), 0);

    Tap(MIDDLE);
    EXPECT_EQ(Presses(a), 1);
}

TEST_F(EventSystemTest, SubmitAndCancelGoToTheSelection) {
    GameObject* a = ButtonAtMiddle("A");
    auto* handler = a->AddComponent<CancelRecorder>();
    GameObject* child = Element("Child", a->transform(), MIDDLE, {10, 10}, false);
    auto* childHandler = child->AddComponent<CancelRecorder>();

    EXPECT_FALSE(events->Submit());
    events->SetSelectedGameObject(a);
    EXPECT_TRUE(events->Submit());
    EXPECT_EQ(Presses(a), 1);
    EXPECT_TRUE(events->Cancel());
    EXPECT_EQ(handler->cancels, 1);
    EXPECT_EQ(childHandler->cancels, 0);
    handler->SetEnabled(false);
    EXPECT_FALSE(events->Cancel());

    a->GetComponent<Button>()->interactable = false;
    EXPECT_FALSE(events->Submit());
    EXPECT_EQ(Presses(a), 1);

    t.world.Destroy(a);
    t.Step();
    EXPECT_TRUE(events->currentSelectedGameObject() == nullptr);
    EXPECT_FALSE(events->Submit());
}

TEST_F(EventSystemTest, ScriptedClickOnlyWhereAPointerCould) {
    struct Case {
        const char* name;
        void (*setUp)(GameObject* button, GameObject* panel);
        bool pressed;
    };
    const Case cases[] = {
        {"Plain", [](GameObject*, GameObject*) {}, true},
        {"NotInteractable",
         [](GameObject* b, GameObject*) { b->GetComponent<Button>()->interactable = false; },
         false},
        {"Inactive", [](GameObject* b, GameObject*) { b->SetActive(false); }, false},
        {"ButtonDisabled",
         [](GameObject* b, GameObject*) { b->GetComponent<Button>()->SetEnabled(false); }, false},
        {"GroupBlocksRaycasts",
         [](GameObject*, GameObject* p) { p->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         false},
        {"GroupNotInteractable",
         [](GameObject*, GameObject* p) { p->AddComponent<CanvasGroup>()->interactable = false; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* panel = Element("Panel", canvas->transform(), MIDDLE, {400, 400}, false);
        GameObject* button = Element("Button", panel->transform(), MIDDLE, {200, 100});
        c.setUp(button, panel);
        EXPECT_EQ(events->Click(*button->GetComponent<Button>()), c.pressed);
        EXPECT_EQ(Presses(button), c.pressed ? 1 : 0);
        panel->SetActive(false);
    }
}

TEST_F(EventSystemTest, CurrentIsTheFirstOnAnActiveObject) {
    auto* second = t.world.CreateGameObject("Second")->AddComponent<engine::EventSystem>();
    EXPECT_EQ(engine::EventSystem::Current(), events);
    events->gameObject().SetActive(false);
    EXPECT_EQ(engine::EventSystem::Current(), second);
}

TEST(UIDrawOrder, CanvasesBySortingOrderThenDepthFirst) {
    test::TestWorld t;
    auto canvas = [&](const char* name, int order) {
        Canvas* c = t.world.CreateUIObject(name)->AddComponent<Canvas>();
        c->sortingOrder = order;
        c->gameObject().AddComponent<Graphic>();
        return &c->transform();
    };
    auto graphic = [&](const char* name, engine::Transform* parent) {
        GameObject* go = t.world.CreateUIObject(name, parent);
        go->AddComponent<Graphic>();
        return &go->transform();
    };
    engine::Transform* top = canvas("Top", 2);
    engine::Transform* base = canvas("Base", 0);
    engine::Transform* panel = graphic("Panel", base);
    graphic("Item", panel);
    graphic("Footer", base);
    graphic("Hidden", base)->gameObject().SetActive(false);
    // A canvas inside another is drawn as part of it, whatever its own order.
    engine::Transform* inner = canvas("Inner", 9);
    graphic("Nested", inner);
    inner->SetParent(panel);
    graphic("Popup", top);
    canvas("Tie", 0);

    std::vector<std::string> order;
    engine::UIDrawOrder::ForEachGraphic(
        t.world, [&](Graphic& g, const Canvas&) { order.push_back(g.gameObject().name()); });
    EXPECT_EQ(order, (std::vector<std::string>{"Base", "Panel", "Item", "Inner", "Nested", "Footer",
                                               "Tie", "Top", "Popup"}));
}

} // namespace
