// The screen stack, its update passes and the popup queue, stepped frame by frame through
// the manager's real update sequence.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "screenmgr/Exceptions.h"
#include "screenmgr/ScreenManagerState.h"
#include "screenmgr/ServiceLocator.h"
#include "screenmgr/UniqueID.h"

namespace screentest {

using Names = std::vector<std::string>;

// Tests here wire up their screens first, call Run, then alternate a request to the manager with
// stepped frames and a look at the result. A request such as Show changes the stack at once, but
// the current screen changes only in an update pass, so checks on the current screen follow Passes
// or StepUntil. Gtest builds a new fixture for each test, so the recorded shows and hides start
// empty every time.
class ScreenManagerTest : public ScreenFixture {};

TEST_F(ScreenManagerTest, LowerLayerScreenWaitsBelowTheHigherOne) {
    TestScreen* high = Screen("High", LayerPriority::Popup);
    TestScreen* low = Screen("Low", LayerPriority::Normal);
    Run();
    manager->Show("High");
    Passes(1);
    ASSERT_EQ(CurrentName(), "High");

    manager->Show("Low");
    // Nothing is pending because the top of the stack has not changed: Low went in beneath High,
    // so there is no switch to carry out.
    EXPECT_FALSE(manager->screenQueueDirty);
    // Two passes rather than one, so that a switch wrongly scheduled by the Show would have time
    // to appear.
    Passes(2);
    EXPECT_EQ(CurrentName(), "High");
    EXPECT_EQ(StackNames(), (Names{"Low", "High"}));
    EXPECT_FALSE(low->gameObject().activeSelf());

    manager->Hide();
    Passes(1);
    EXPECT_EQ(CurrentName(), "Low");
    EXPECT_TRUE(low->shown());
    EXPECT_FALSE(high->gameObject().activeSelf());
    // Low is absent from the list because it never became current before High was hidden.
    EXPECT_EQ(hides, (Names{"High"}));
}

// One pair of layers: that of the screen already on display, then that of the screen shown over
// it.
struct LayerCase {
    LayerPriority current;
    LayerPriority shown;
};
// Gtest finds this overload through the parameter's namespace and prints failing cases with it;
// without it the struct would appear as raw bytes.
void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << static_cast<int>(c.current) << " then " << static_cast<int>(c.shown);
}

class ScreenManagerLayerTest : public ScreenFixture,
                               public ::testing::WithParamInterface<LayerCase> {};

TEST_P(ScreenManagerLayerTest, EqualOrHigherLayerHidesTheCurrentOneAndSwitchesAfterItsAnimation) {
    // A's exit is held, so it cannot finish by itself within the test. That separates the start of
    // the exit from the switch, which must wait for EndOut.
    TestScreen* a = Screen("A", GetParam().current, 0, HELD);
    TestScreen* b = Screen("B", GetParam().shown);
    Run();
    manager->Show("A");
    Passes(1);
    ASSERT_TRUE(a->shown());

    manager->Show("B");
    EXPECT_TRUE(a->isTransitioningOut) << "the out animation starts at once";
    // Three passes are 18 frames in which the manager meets the pending switch and must leave it
    // pending.
    Passes(3);
    EXPECT_EQ(CurrentName(), "A") << "no switch while the previous screen animates";

    a->EndOut();
    // EndOut only marks A as gone; the switch itself needs the next pass, which is at most 6
    // frames away. The range keeps the test independent of where in that cycle the exit ended.
    int frames = StepUntil([&] { return CurrentName() == "B"; });
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, FRAMES_PER_PASS);
    EXPECT_TRUE(b->shown());
    EXPECT_FALSE(a->gameObject().activeSelf());
}

// Equal and higher layers must behave alike. The lower layer takes the other path, where the new
// screen waits below the current one.
INSTANTIATE_TEST_SUITE_P(ScreenLayers, ScreenManagerLayerTest,
                         ::testing::Values(LayerCase{LayerPriority::Normal, LayerPriority::Normal},
                                           LayerCase{LayerPriority::Normal, LayerPriority::High}));

TEST_F(ScreenManagerTest, TwoShowsInOneFrameKeepTheFirstAndShowingTheTopDoesNothing) {
    Screen("A");
    Screen("B");
    TestScreen* c = Screen("C");
    Run();
    manager->Show("A");
    Passes(1);

    manager->Show("B");
    // B's change is still pending in this frame, so the request for C is dropped, not queued: the
    // stack stays A, B, and C never plays an in animation, even after the pass.
    manager->Show("C");
    EXPECT_EQ(StackNames(), (Names{"A", "B"}));
    Passes(1);
    EXPECT_EQ(CurrentName(), "B");
    EXPECT_EQ(c->animationsIn, 0);

    // B is already on top, so a second Show must neither push it again nor mark a change as
    // pending.
    manager->Show("B");
    EXPECT_EQ(StackNames(), (Names{"A", "B"}));
    EXPECT_FALSE(manager->screenQueueDirty);
}

TEST_F(ScreenManagerTest, HideWhileTheCurrentScreenAnimatesIsIgnored) {
    // The held in animation keeps A in transition until EndIn, so the first Hide is certain to
    // arrive in the middle of it.
    TestScreen* a = Screen("A", LayerPriority::Normal, HELD);
    Run();
    manager->Show("A");
    Passes(1);
    ASSERT_TRUE(a->isTransitioningIn);

    manager->Hide();
    EXPECT_FALSE(manager->screenQueueDirty);
    // Both fields are checked because a remembered request would take effect later: A would then
    // close by itself as soon as its in animation ended.
    EXPECT_FALSE(manager->screenToKill);

    // Once shown it hides, and the only open screen leaves nothing current.
    a->EndIn();
    manager->Hide();
    Passes(1);
    EXPECT_EQ(CurrentName(), "(none)");
    EXPECT_TRUE(StackNames().empty());
    EXPECT_FALSE(a->gameObject().activeSelf());
}

TEST_F(ScreenManagerTest, HideAllAndShowWaitsHalfASecondOfGameTime) {
    TestScreen* a = Screen("A");
    Screen("B");
    Screen("C");
    Run();
    manager->Show("A");
    Passes(1);
    manager->Show("B");
    Passes(1);
    ASSERT_EQ(CurrentName(), "B");

    // Half speed tells game time from real time: a wait measured in real time would end after 30
    // frames instead of 60.
    engine::Time::SetTimeScale(0.5f);
    manager->HideAllAndShow("C");
    EXPECT_TRUE(a->canBeDestroyed) << "screens below the current one are hidden at once";
    // This first wait ends in the frame where nothing is current, so the frame count that follows
    // measures the delay alone and not the time B takes to leave.
    EXPECT_GE(StepUntil([&] { return !manager->Current; }), 1);
    // C is already on the stack during the delay although it is not yet current; code that reads
    // the stack sees it before the player does.
    EXPECT_EQ(StackNames(), (Names{"C"}));
    // Half a second of game time at half speed: a second of real time.
    EXPECT_EQ(StepUntil([&] { return CurrentName() == "C"; }), 60);
}

TEST_F(ScreenManagerTest, DuplicateHiddenWithDestructionIsDestroyedARegisteredOneDeactivated) {
    GameObject* go = BuildTestScreen(t.world, &manager->transform(), "Copyable");
    auto* original = go->GetComponent<TestScreen>();
    // The template's builder makes a fresh object with a group and a TestScreen, which gives
    // ShowPopup something to copy.
    original->prefab = &COPYABLE;
    Run();

    manager->Show("Copyable");
    Passes(1);
    manager->Hide();
    Passes(1);
    EXPECT_TRUE(original->canBeDestroyed);
    EXPECT_FALSE(go->activeSelf());
    // One more frame gives a destruction request time to show. The registered screen carries
    // canBeDestroyed too, so that flag alone must not destroy it; the copy below differs by also
    // being a duplicate.
    t.Step();
    EXPECT_FALSE(go->IsDestroyRequested());

    // A Ref instead of a raw pointer, because the copy is expected to be destroyed: the Ref then
    // tests false, whereas a raw pointer would dangle and could not be checked.
    engine::Ref<BaseScreen> copy = manager->ShowPopup<TestScreen>("Copyable");
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isDuplicate);
    Passes(1);
    ASSERT_EQ(manager->Current, copy);
    manager->Hide();
    Passes(1);
    EXPECT_FALSE(copy);
}

TEST_F(ScreenManagerTest, ShowPopupCopiesGetTheirOwnIdsAndStack) {
    GameObject* go = BuildTestScreen(t.world, &manager->transform(), "Copyable");
    auto* original = go->GetComponent<TestScreen>();
    original->prefab = &COPYABLE;
    Run();

    TestScreen* first = manager->ShowPopup<TestScreen>("Copyable");
    // Unlike two calls of Show in one frame, the second popup copy is not dropped: both land on
    // the stack, and the later one is on top.
    TestScreen* second = manager->ShowPopup<TestScreen>("Copyable");
    ASSERT_TRUE(first && second);
    EXPECT_GT(first->ID, original->ID);
    EXPECT_EQ(second->ID, first->ID + 1) << "copies continue the screens' sequence";
    // A copy's name is the original's name with its ID in brackets, so a copy with ID 2 is called
    // "Copyable (2)". The names are built from the actual IDs to avoid relying on where the
    // sequence starts.
    const std::string firstName = "Copyable (" + std::to_string(first->ID) + ")";
    const std::string secondName = "Copyable (" + std::to_string(second->ID) + ")";
    EXPECT_EQ(StackNames(), (Names{firstName, secondName}));
    Passes(1);
    EXPECT_EQ(CurrentName(), secondName);
    // The second copy covered the first before any pass ran, so the first has not been displayed
    // yet. It appears only once the second is hidden.
    EXPECT_FALSE(first->isVisible);

    manager->Hide();
    Passes(1);
    EXPECT_EQ(CurrentName(), firstName);
}

TEST_F(ScreenManagerTest, CleanEmptiesTheRegistryUntilScreensAreAddedAgain) {
    TestScreen* a = Screen("A");
    TestScreen* b = Screen("B");
    Run();
    manager->Show("A");
    Passes(1);

    // Clean drops the registry and the stack but hides nothing, so A stays current while it can no
    // longer be found by name. Callers who want it gone have to hide it separately.
    manager->Clean();
    EXPECT_TRUE(manager->screensList.empty());
    EXPECT_TRUE(StackNames().empty());
    EXPECT_EQ(manager->Current, a) << "Clean leaves the current screen alone";
    EXPECT_FALSE(manager->IsScreenAvailable("A"));
    EXPECT_THROW(manager->Show("A"), ScreenMgr::KeyNotFoundException);

    // B's object still exists after Clean, so registering it again is enough to make it available
    // by name.
    manager->AddScreen(b);
    EXPECT_TRUE(manager->IsScreenAvailable("B"));
    EXPECT_NO_THROW(manager->Show("B"));

    // A registered screen that has been destroyed counts as missing.
    t.world.Destroy(&b->gameObject());
    // Destruction is requested first and takes effect as the world steps, so the registry is
    // checked only after this frame.
    t.Step();
    EXPECT_FALSE(manager->IsScreenAvailable("B"));
    EXPECT_THROW(manager->GetScreenByName("B"), ScreenMgr::KeyNotFoundException);
}

// A faulty call and the exact text it must throw. The label serves both as the printed parameter
// and as the test's name.
struct ErrorCase {
    const char* label;
    std::function<void(ScreenManager&)> call;
    std::string message;
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.label;
}

class ScreenManagerErrorTest : public ScreenFixture,
                               public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ScreenManagerErrorTest, ProgrammingErrorsThrowTheirMessageAndLeaveTheStack) {
    Screen("A");
    Run();
    manager->Show("A");
    Passes(1);

    // A plain try block, since EXPECT_THROW would check only the type and the message matters here
    // too. ADD_FAILURE catches the case where the call returns normally.
    try {
        GetParam().call(*manager);
        ADD_FAILURE() << "no exception";
    } catch (const ScreenMgr::KeyNotFoundException& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    EXPECT_EQ(CurrentName(), "A");
    EXPECT_EQ(StackNames(), (Names{"A"}));
    // A failed call must stop before it changes anything: besides the stack, no switch may be
    // pending and no popup may have been queued.
    EXPECT_FALSE(manager->screenQueueDirty);
    EXPECT_TRUE(PopupNames().empty());
}

// AddPopup and ShowPopup report the text of Show for an unknown name. ShowNull has no name to look
// up, so it has its own text. The last argument turns labels into test names, which must therefore
// be unique and contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ScreenErrors, ScreenManagerErrorTest,
    ::testing::Values(
        ErrorCase{"Show", [](ScreenManager& m) { m.Show("Nope"); },
                  "ScreenManager: Show failed. Screen with name 'Nope' does not exist."},
        ErrorCase{"ShowNull", [](ScreenManager& m) { m.ShowScreen(nullptr, true); },
                  "ScreenManager: Show(BaseScreen) failed, screen is Null."},
        ErrorCase{"HideAllAndShow", [](ScreenManager& m) { m.HideAllAndShow("Nope"); },
                  "ScreenManager: HideAllAndShow failed. Screen with name 'Nope' does not exist."},
        ErrorCase{"AddPopup", [](ScreenManager& m) { m.AddPopup("Nope", PopupAction::FORCE); },
                  "ScreenManager: Show failed. Screen with name 'Nope' does not exist."},
        ErrorCase{"ShowPopup", [](ScreenManager& m) { m.ShowPopup<BaseScreen>("Nope"); },
                  "ScreenManager: Show failed. Screen with name 'Nope' does not exist."},
        ErrorCase{"Get", [](ScreenManager& m) { m.GetScreenByName("Nope"); },
                  "ScreenManager: Get failed. Screen with name 'Nope' does not exist."}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(ScreenManagerTest, GetLogsTheNameAndTheRegistryBeforeItFails) {
    Screen("A");
    Screen("B");
    Run();
    EXPECT_THROW(manager->GetScreenByName("Nope"), ScreenMgr::KeyNotFoundException);
    EXPECT_TRUE(engine::Log::Contains("Screen Name: Nope"));
    // Registered names are logged one per line in the order the screens were created, each
    // followed by a line break.
    EXPECT_TRUE(engine::Log::Contains("All Current Screens: \nA\nB\n"));
}

TEST_F(ScreenManagerTest, InsertionSortIsStableByLayer) {
    TestScreen* a = Screen("A", LayerPriority::Normal);
    TestScreen* b = Screen("B", LayerPriority::High);
    TestScreen* c = Screen("C", LayerPriority::Normal);
    TestScreen* d = Screen("D", LayerPriority::Low);
    // B sits between two screens of the same layer, so C has to pass B without passing A, and D
    // then moves to the front. The result D, A, C, B keeps A before C, which is what stable means
    // here.
    ScreenManager::ScreenList list{a, b, c, d};
    ScreenManager::InsertionSort(&list);
    EXPECT_EQ(list, (ScreenManager::ScreenList{d, a, c, b}));
    try {
        ScreenManager::InsertionSort(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const ScreenMgr::ArgumentNullException& e) {
        EXPECT_EQ(e.paramName(), "list");
    }
}

// A current screen replaced by nothing (the stack was emptied while a change was pending):
// the default screen when there is one, else no current screen and the old one removed.
class ScreenManagerEmptiedStackTest : public ScreenFixture,
                                      public ::testing::WithParamInterface<bool> {};

// The default screen has to be set before Run, because it becomes current from the start. It has
// no out animation, so A can still replace it within one pass.
TEST_P(ScreenManagerEmptiedStackTest, ReplacedCurrentScreenFallsBackSafely) {
    const bool withDefault = GetParam();
    TestScreen* fallback = Screen("Default");
    TestScreen* a = Screen("A", LayerPriority::Normal, 0, HELD);
    Screen("B");
    if (withDefault)
        manager->defaultScreen = fallback;
    Run();
    manager->Show("A");
    Passes(1);
    ASSERT_EQ(CurrentName(), "A");

    manager->Show("B");
    // The order matters: Show starts A's exit and leaves a switch pending, then Clean removes B
    // from the stack. Once A's exit ends, the pass has a change to complete but no screen to
    // change to.
    manager->Clean();
    a->EndOut();
    Passes(1);
    EXPECT_FALSE(manager->screenQueueDirty);
    EXPECT_FALSE(a->isVisible);
    // An exception inside a pass is logged and not passed on to the test, so the log is the only
    // place where such a failure would show.
    EXPECT_FALSE(engine::Log::Contains("update failed"));
    if (withDefault) {
        EXPECT_EQ(CurrentName(), "Default");
        EXPECT_TRUE(fallback->shown());
    } else {
        EXPECT_EQ(CurrentName(), "(none)");
        EXPECT_EQ(hides, (Names{"A"}));
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenDefault, ScreenManagerEmptiedStackTest, ::testing::Bool());

TEST_F(ScreenManagerTest, DefaultScreenReplacedByNothingComesBackRatherThanHidingItself) {
    // The exit takes 12 frames, two passes, so the default screen is still leaving when the stack
    // is emptied. The screen to fall back on is then the very one being replaced.
    TestScreen* fallback = Screen("Default", LayerPriority::Normal, 0, 12);
    Screen("B");
    manager->defaultScreen = fallback;
    Run();
    ASSERT_TRUE(fallback->shown()) << "the default screen is current from the start";

    manager->Show("B");
    manager->Clean();
    ASSERT_GT(StepUntil([&] { return fallback->shown(); }, 60), 0);
    EXPECT_EQ(CurrentName(), "Default");
    EXPECT_FALSE(manager->screenQueueDirty);
    // Two further passes would reveal a late hide left over from the interrupted exit.
    Passes(2);
    EXPECT_TRUE(fallback->shown());
}

TEST_F(ScreenManagerTest, RememberedSelectionSurvivesARetriedSwitch) {
    // An exit of 18 frames spans three passes, so the switch to B cannot succeed on the first
    // attempt.
    TestScreen* a = Screen("A", LayerPriority::Normal, 0, 3 * FRAMES_PER_PASS);
    GameObject* first = t.world.CreateUIObject("First", &a->transform());
    first->AddComponent<engine::Button>();
    GameObject* chosen = t.world.CreateUIObject("Chosen", &a->transform());
    chosen->AddComponent<engine::Button>();
    Screen("B");
    Run();
    manager->Show("A");
    Passes(1);
    t.Step();
    ASSERT_EQ(events->currentSelectedGameObject(), first) << "first selectable by default";
    // The second button is chosen because the first is the default; a lost selection would
    // otherwise look the same as a remembered one.
    events->SetSelectedGameObject(chosen);

    // The switch is retried over several passes while A animates out.
    manager->Show("B");
    // More than 12 frames proves that at least two passes went by before the switch. A retry that
    // stored the selection again could overwrite the chosen button, which the next check would
    // reveal.
    ASSERT_GT(StepUntil([&] { return CurrentName() == "B"; }), 2 * FRAMES_PER_PASS);
    EXPECT_EQ(a->selectedObject, chosen);

    manager->Hide();
    StepUntil([&] { return a->shown(); });
    t.Step();
    EXPECT_EQ(events->currentSelectedGameObject(), chosen);
}

TEST_F(ScreenManagerTest, FailingCallbackIsLoggedAndTheUpdatesGoOn) {
    Screen("A");
    TestScreen* b = Screen("B");
    Run();
    // This replaces the fixture's recording callback, so nothing is added to the list of shows in
    // this test. It throws for A alone, which lets B prove that later passes still work.
    manager->onScreenShow = [](BaseScreen* s) {
        if (s->gameObject().name() == "A")
            throw std::runtime_error("listener broke");
    };
    manager->Show("A");
    Passes(1);
    EXPECT_TRUE(engine::Log::Contains("ScreenManager: update failed: listener broke"));

    manager->Show("B");
    Passes(1);
    EXPECT_EQ(CurrentName(), "B");
    EXPECT_TRUE(b->shown());
}

TEST_F(ScreenManagerTest, DescribeNamesTheCurrentScreenTheStackAndThePopups) {
    // The fixture has created a manager, but before Run it has not woken, so the description must
    // cope with having none: a null current screen and two empty lists.
    const nlohmann::json empty = ScreenMgr::DescribeScreenManager();
    EXPECT_EQ(empty, (nlohmann::json{{"current", nullptr},
                                     {"stack", nlohmann::json::array()},
                                     {"popups", nlohmann::json::array()}}));
    Screen("Base");
    // P1 stays in its in animation, so it remains on display and P2 has to wait. That is why P2 is
    // listed among the popups but not on the stack, while P1 is in both.
    Screen("P1", LayerPriority::Popup, HELD);
    Screen("P2", LayerPriority::Popup);
    Run();
    manager->Show("Base");
    Passes(1);
    manager->AddPopup("P1", PopupAction::NORMAL);
    manager->AddPopup("P2", PopupAction::NORMAL);
    Passes(1);
    EXPECT_EQ(
        ScreenMgr::DescribeScreenManager(),
        (nlohmann::json{{"current", "P1"}, {"stack", {"Base", "P1"}}, {"popups", {"P1", "P2"}}}));
}

// The popup queue, driven to its end: each popup that has settled is closed with Hide.
struct QueueCase {
    const char* label;
    // Applied to all three popups. With 12 an exit lasts two passes; with 0 it ends inside the
    // call that starts it.
    int outFrames;
    std::vector<std::pair<std::string, PopupAction>> added; // after P1 has settled
    Names queued;                                           // the popup queue right after
    Names shows;                                            // every screen made current
    std::vector<int> othersVisible; // popups still visible as each one is shown
    int firstPopupAnimations;       // in animations P1 played
};
void PrintTo(const QueueCase& c, std::ostream* os) {
    *os << c.label;
}

class ScreenPopupQueueTest : public ScreenFixture,
                             public ::testing::WithParamInterface<QueueCase> {};

TEST_P(ScreenPopupQueueTest, PopupsFollowTheirAction) {
    const QueueCase& c = GetParam();
    std::vector<TestScreen*> popups;
    // Each popup takes 12 frames to appear, so a newly shown one is in transition for a while and
    // cannot be hidden at once.
    for (const char* name : {"P1", "P2", "P3"})
        popups.push_back(Screen(name, LayerPriority::Popup, 12, c.outFrames));
    std::vector<int> othersVisible;
    manager->onScreenShow = [&](BaseScreen* shown) {
        shows.push_back(shown->gameObject().name());
        int visible = 0;
        // The comparison adds one for each other popup whose object is still active. A count of 1
        // therefore means that two popups are on display together.
        for (TestScreen* p : popups)
            visible += p != shown && p->gameObject().activeSelf();
        othersVisible.push_back(visible);
    };
    Run();
    manager->AddPopup("P1", PopupAction::NORMAL);
    // The cases add their popups only once P1 is fully shown, so that each action is tested
    // against a settled popup.
    ASSERT_GT(StepUntil([&] { return popups[0]->shown(); }), 0);
    for (const auto& [name, action] : c.added)
        manager->AddPopup(name, action);
    EXPECT_EQ(PopupNames(), c.queued);

    // Hide is ignored while the current screen animates, so closing too early would use up a turn
    // of the loop for nothing. A pending switch must also be done first.
    auto settled = [&] {
        return manager->Current && manager->Current->isVisible &&
               !manager->Current->IsTransitioning() && !manager->screenQueueDirty;
    };
    // The loop normally ends when the queue is used up: nothing is current, so StepUntil gives up
    // after 120 frames and returns -1. With three popups that happens at the fourth wait. The
    // limit of 6 stops a popup that keeps coming back.
    for (int closed = 0; closed < 6 && StepUntil(settled, 120) > 0; ++closed)
        manager->Hide();
    EXPECT_EQ(shows, c.shows);
    EXPECT_EQ(othersVisible, c.othersVisible);
    EXPECT_TRUE(PopupNames().empty());
    EXPECT_EQ(CurrentName(), "(none)");
    EXPECT_EQ(popups[0]->animationsIn, c.firstPopupAnimations);
}

// P3 with RIGHT_NEXT goes in directly behind P1 and so overtakes P2. FORCE interrupts P1 and
// queues it again after P2, so P1 plays its in animation twice. Without closing, nothing is
// queued, and P1 is still visible when P2 is shown, which gives the counts 0 and 1.
INSTANTIATE_TEST_SUITE_P(
    ScreenPopupActions, ScreenPopupQueueTest,
    ::testing::Values(
        QueueCase{"Normal",
                  12,
                  {{"P2", PopupAction::NORMAL}, {"P3", PopupAction::NORMAL}},
                  {"P1", "P2", "P3"},
                  {"P1", "P2", "P3"},
                  {0, 0, 0},
                  1},
        QueueCase{"RightNext",
                  12,
                  {{"P2", PopupAction::NORMAL}, {"P3", PopupAction::RIGHT_NEXT}},
                  {"P1", "P3", "P2"},
                  {"P1", "P3", "P2"},
                  {0, 0, 0},
                  1},
        QueueCase{"Force",
                  12,
                  {{"P2", PopupAction::FORCE}},
                  {"P1", "P2", "P1"},
                  {"P1", "P2", "P1"},
                  {0, 0, 0},
                  2},
        // The previous popup stays on display and is current again without a new show.
        QueueCase{"ForceWithoutClose",
                  12,
                  {{"P2", PopupAction::FORCE_WITHOUT_CLOSE_PREV_POPUP}},
                  {},
                  {"P1", "P2"},
                  {0, 1},
                  1},
        // Exits that end at once hand over inside the update pass.
        QueueCase{"InstantExits",
                  0,
                  {{"P2", PopupAction::NORMAL}, {"P3", PopupAction::NORMAL}},
                  {"P1", "P2", "P3"},
                  {"P1", "P2", "P3"},
                  {0, 0, 0},
                  1}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(ScreenManagerTest, PopupLeavingAfterAHideAllDoesNotCloseTheNextOne) {
    // P1's exit lasts 12 frames, long enough for P2 to be queued while P1 is still leaving.
    TestScreen* p1 = Screen("P1", LayerPriority::Popup, 0, 2 * FRAMES_PER_PASS);
    TestScreen* p2 = Screen("P2", LayerPriority::Popup, 12, 12);
    Run();
    manager->AddPopup("P1", PopupAction::NORMAL);
    Passes(1);
    manager->HideAll();
    ASSERT_GT(StepUntil([&] { return p1->isTransitioningOut; }), 0);

    manager->AddPopup("P2", PopupAction::NORMAL);
    ASSERT_GT(StepUntil([&] { return !p1->gameObject().activeSelf(); }), 0);
    // The end of P1's exit must not take an entry off the queue, since the only one left now
    // belongs to P2. If it did, P2 would be closed before it was ever seen.
    EXPECT_EQ(PopupNames(), (Names{"P2"}));
    EXPECT_GT(StepUntil([&] { return p2->shown(); }), 0);
    EXPECT_EQ(manager->m_currentScreen, p2);
}

// An empty type that serves only as a registry key, so re-registration can be tried without
// disturbing the manager's own entry.
struct Probe {};

class ServiceLocatorTest : public ScreenFixture {};

TEST_F(ServiceLocatorTest, ManagerRegistersItselfAndASecondRegistrationFails) {
    Run();
    ScreenMgr::ServiceLocator& services = ScreenMgr::ServiceLocator::Instance();
    EXPECT_EQ(services.Get<ScreenManager>(), manager);
    try {
        // With false an existing entry is kept and the call throws, even though the same pointer
        // is passed again.
        services.Register<ScreenManager>(manager, false);
        ADD_FAILURE() << "no exception";
    } catch (const ScreenMgr::ServiceAlreadyRegisteredException& e) {
        EXPECT_EQ(std::string(e.what()), "A service of that name (ScreenMgr::ScreenManager)  has "
                                         "already been registered!");
    }
    // Static because the registry is shared by the whole process and outlives this test, so a
    // local object would leave it with a dangling pointer.
    static Probe probe;
    // Replacement is allowed here, so the call works whether or not a Probe is already registered.
    // The call without the flag must then refuse, which shows that refusing is the default.
    services.Register<Probe>(&probe, true);
    EXPECT_THROW(services.Register<Probe>(&probe), ScreenMgr::ServiceAlreadyRegisteredException);
    EXPECT_NO_THROW(services.Register<Probe>(&probe, true));

    // A destroyed manager is no longer a registered service.
    t.world.Destroy(&manager->gameObject());
    t.Step();
    // A lookup after the manager's destruction yields null rather than the old pointer, so callers
    // can test the result.
    EXPECT_EQ(services.Get<ScreenManager>(), nullptr);
}

TEST(ServiceLocator, ThereIsOnlyOneRegistry) {
    // Makes sure the single instance exists before a second is constructed, so the test also holds
    // when it runs alone.
    ScreenMgr::ServiceLocator::Instance();
    try {
        ScreenMgr::ServiceLocator second;
        ADD_FAILURE() << "no exception";
    } catch (const ScreenMgr::CannotHaveTwoInstancesException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "There can be only one instance of a the Services class. It is a singleton...");
    }
}

TEST(ScreenUniqueID, CountsFromOnePerType) {
    // Types local to this test give counters that no other code can have advanced, so the first
    // value is known to be 1. Second starts at 1 again although First has already reached 2.
    struct First {};
    struct Second {};
    EXPECT_EQ(ScreenMgr::UniqueID<First>::NextUID(), 1);
    EXPECT_EQ(ScreenMgr::UniqueID<First>::NextUID(), 2);
    EXPECT_EQ(ScreenMgr::UniqueID<Second>::NextUID(), 1);
}

} // namespace screentest
