// The per-frame touch list built from raw finger events: phases, positions, deltas and
// order, frame by frame, plus the back key and the static view with no input system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/TestWorld.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;

struct Ev {
    // Not explicit, because the nested braces in SCRIPTS convert to Ev through it; the defaults
    // allow short entries such as {'C', 1} and {'R'}.
    Ev(char opIn, int idIn = 0, Vec2 posIn = {}) : op(opIn), id(idIn), pos(posIn) {}
    char op; // D down, M move, U up, C cancel, R reset
    int id;
    Vec2 pos;
};

struct Expected {
    int id;
    TouchPhase phase;
    Vec2 pos;
    Vec2 delta;
};

// One step of the world: events are sent before it, and touches is the whole list expected after
// it, in order.
struct Frame {
    std::vector<Ev> events;
    std::vector<Expected> touches;
};

struct Script {
    std::string name;
    std::vector<Frame> frames;
};

// A to B is {5, 0} and B to C is {1, 4}. Whole numbers this small are exact as floats, so the
// deltas can be compared with ==.
constexpr Vec2 A{10, 20};
constexpr Vec2 B{15, 20};
constexpr Vec2 C{16, 24};

// A delta runs from the point listed in the frame before, so a finger listed at B and lifted at C
// ends with {1, 4}. A finger shows one phase per frame: a move in its down frame folds into Began
// with a zero delta, and a second transition waits for the next frame. A canceled touch has a zero
// delta even if it moved from A to B in that frame. Events sent after a reset still count, but a
// finger listed as canceled begins again one frame later.
const std::vector<Script> SCRIPTS = {
    {"TapOverSeveralFrames",
     {{{{'D', 0, A}}, {{0, TouchPhase::Began, A, {}}}},
      {{}, {{0, TouchPhase::Stationary, A, {}}}},
      {{{'M', 0, B}}, {{0, TouchPhase::Moved, B, {5, 0}}}},
      {{{'U', 0, C}}, {{0, TouchPhase::Ended, C, {1, 4}}}},
      {{}, {}}}},
    {"MoveInTheDownFrameStaysBeganAtTheLatestPoint",
     {{{{'D', 0, A}, {'M', 0, B}}, {{0, TouchPhase::Began, B, {}}}},
      {{}, {{0, TouchPhase::Stationary, B, {}}}}}},
    {"DownAndUpInOneFrameEndsInTheNext",
     {{{{'D', 0, A}, {'M', 0, B}, {'U', 0, C}}, {{0, TouchPhase::Began, B, {}}}},
      {{}, {{0, TouchPhase::Ended, C, {1, 4}}}},
      {{}, {}}}},
    {"DownUpDownInOneFrameTakesAFrameEach",
     {{{{'D', 0, A}, {'U', 0, A}, {'D', 0, B}}, {{0, TouchPhase::Began, A, {}}}},
      {{}, {{0, TouchPhase::Ended, A, {}}}},
      {{}, {{0, TouchPhase::Began, B, {}}}}}},
    {"CancelIsListedForOneFrame",
     {{{{'D', 1, A}}, {{1, TouchPhase::Began, A, {}}}},
      {{{'M', 1, B}, {'C', 1}}, {{1, TouchPhase::Canceled, B, {}}}},
      {{}, {}}}},
    {"CancelInTheDownFrameCancelsInTheNext",
     {{{{'D', 1, A}, {'C', 1}}, {{1, TouchPhase::Began, A, {}}}},
      {{}, {{1, TouchPhase::Canceled, A, {}}}},
      {{}, {}}}},
    {"SecondFingerListedInDownOrder",
     {{{{'D', 3, A}}, {{3, TouchPhase::Began, A, {}}}},
      {{{'D', 1, B}}, {{3, TouchPhase::Stationary, A, {}}, {1, TouchPhase::Began, B, {}}}},
      {{{'U', 3, A}, {'M', 1, C}},
       {{3, TouchPhase::Ended, A, {}}, {1, TouchPhase::Moved, C, {1, 4}}}},
      {{{'D', 3, B}}, {{1, TouchPhase::Stationary, C, {}}, {3, TouchPhase::Began, B, {}}}}}},
    {"ResetCancelsEveryFingerAndDropsQueuedEvents",
     {{{{'D', 1, A}, {'D', 2, B}}, {{1, TouchPhase::Began, A, {}}, {2, TouchPhase::Began, B, {}}}},
      {{{'M', 1, C}, {'D', 4, C}, {'R'}, {'D', 2, C}},
       {{1, TouchPhase::Canceled, A, {}}, {2, TouchPhase::Canceled, B, {}}}},
      {{}, {{2, TouchPhase::Began, C, {}}}}}},
    {"ResetAfterDownAndUpInOneFrameCancels",
     {{{{'D', 0, A}, {'U', 0, A}}, {{0, TouchPhase::Began, A, {}}}},
      {{{'R'}}, {{0, TouchPhase::Canceled, A, {}}}},
      {{}, {}}}},
    {"StrayEventsForUnknownFingersAreIgnored",
     {{{{'M', 5, A}, {'U', 5, A}, {'C', 6}}, {}},
      {{{'D', 5, B}}, {{5, TouchPhase::Began, B, {}}}}}},
};

void Send(engine::InputSystem& input, const Ev& e) {
    switch (e.op) {
    case 'D':
        input.FingerDown(e.id, e.pos);
        break;
    case 'M':
        input.FingerMove(e.id, e.pos);
        break;
    case 'U':
        input.FingerUp(e.id, e.pos);
        break;
    case 'C':
        input.FingerCancel(e.id);
        break;
    // The 'R' entries land here; their finger and position are not used.
    default:
        input.Reset();
    }
}

struct TouchTest : ::testing::Test {
    TouchTest() { t.world.AddFrameSystem(&input); }
    // Declared before t and so destroyed after it: the world, which is given this system's
    // address, goes first.
    engine::InputSystem input;
    test::TestWorld t;
};

TEST_F(TouchTest, ScriptsProduceExpectedTouchesPerFrame) {
    for (const Script& script : SCRIPTS) {
        // Each script gets its own system, so no finger or queued event carries over from the one
        // before. The static Input calls below have to answer from this one, although the
        // fixture's own system is registered too.
        engine::InputSystem fresh;
        t.world.AddFrameSystem(&fresh);
        for (size_t f = 0; f < script.frames.size(); ++f) {
            SCOPED_TRACE(script.name + " frame " + std::to_string(f));
            for (const Ev& e : script.frames[f].events)
                Send(fresh, e);
            t.Step();
            const auto& want = script.frames[f].touches;
            // Fatal on a mismatch, because the loop below reads GetTouch at each expected index.
            ASSERT_EQ(engine::Input::touchCount(), static_cast<int>(want.size()));
            for (size_t i = 0; i < want.size(); ++i) {
                const engine::Touch& got = engine::Input::GetTouch(static_cast<int>(i));
                EXPECT_EQ(got.fingerId, want[i].id) << "touch " << i;
                EXPECT_EQ(got.phase, want[i].phase) << "touch " << i;
                EXPECT_EQ(got.position, want[i].pos) << "touch " << i;
                EXPECT_EQ(got.deltaPosition, want[i].delta) << "touch " << i;
            }
        }
        // The world has to let go of the address before fresh is destroyed at the end of this
        // pass.
        t.world.RemoveFrameSystem(&fresh);
    }
}

TEST_F(TouchTest, MotionFloodIsFoldedAndTransitionFloodCancelsEverything) {
    input.FingerDown(1, A);
    for (int i = 0; i < 1000; ++i)
        input.FingerMove(1, {static_cast<float>(i), 1});
    // The down and all 1000 moves fall into this one step, and the single touch shows the last
    // point sent, {999, 1}.
    t.Step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{999, 1}));

    // One event more than the queue holds; the last one is a down that overflows.
    for (int i = 0; i <= engine::InputSystem::MAX_EVENTS; ++i) {
        // Alternating downs and ups leave no motion to fold. The last index is MAX_EVENTS itself,
        // which has to be even for the final event to be a down.
        if (i % 2 == 0)
            input.FingerDown(0, A);
        else
            input.FingerUp(0, A);
    }
    t.Step();
    ASSERT_EQ(input.touchCount(), 1);
    // The overflow works like a reset: finger 1, still held from the first part, is canceled, and
    // finger 0, which had been queued but never listed, does not appear at all.
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(engine::Log::Contains("event queue full"));
    t.Step();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(TouchTest, BackKeyIsUpForOneFrameAndMultiTouchSwitchIsOnlyKept) {
    // A release is held back until the next step, shows for that frame, and is cleared by the step
    // after it.
    input.BackKeyReleased();
    EXPECT_FALSE(engine::Input::backKeyUp());
    t.Step();
    EXPECT_TRUE(engine::Input::backKeyUp());
    t.Step();
    EXPECT_FALSE(engine::Input::backKeyUp());

    engine::Input::SetMultiTouchEnabled(false);
    EXPECT_FALSE(engine::Input::multiTouchEnabled());
    // Two fingers go down with the switch off, and both are still listed.
    input.FingerDown(0, A);
    input.FingerDown(1, B);
    t.Step();
    EXPECT_EQ(engine::Input::touchCount(), 2);
}

TEST(InputWithoutSystem, ReportsNothing) {
    // This also relies on the other tests: a system that stayed current after its fixture was gone
    // would show up here.
    ASSERT_EQ(engine::InputSystem::Current(), nullptr);
    EXPECT_EQ(engine::Input::touchCount(), 0);
    EXPECT_FALSE(engine::Input::backKeyUp());
    // Index 0 is past the end of an empty list; the answer is a touch whose finger id is -1.
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, -1);
}

} // namespace
