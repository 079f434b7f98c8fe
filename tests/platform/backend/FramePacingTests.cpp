// When the desktop loop runs its frames: fixed steps on absolute deadlines, sleeping while
// the world has no work and catching the skipped steps up afterwards, slow while hidden;
// and how long the world says it has no work.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/backend/FramePacer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/Tweens.h"
#include "support/TestWorld.h"

namespace {

using engine::FramePacer;
constexpr double STEP = FramePacer::STEP;

TEST(FramePacerTest, FramesStandOnAGridOfDeadlinesThatLatenessDoesNotMove) {
    FramePacer pacer;
    FramePacer::Plan first = pacer.Next(10.0, 0.0, false, false);
    EXPECT_DOUBLE_EQ(first.wakeAt, 10.0);
    EXPECT_DOUBLE_EQ(pacer.Begin(10.0, false), STEP);
    // The next frame waits for its deadline, even when woken by an event.
    FramePacer::Plan busy = pacer.Next(10.002, 0.0, false, false);
    EXPECT_DOUBLE_EQ(busy.wakeAt, 10.0 + STEP);
    EXPECT_DOUBLE_EQ(busy.notBefore, 10.0 + STEP);
    // Starting 3 ms late keeps the grid: the one after is due at 10 + 2 steps.
    pacer.Begin(10.0 + STEP + 0.003, false);
    EXPECT_DOUBLE_EQ(pacer.deadline(), 10.0 + 2 * STEP);
    EXPECT_FALSE(pacer.Behind(10.0 + STEP + 0.004));
}

TEST(FramePacerTest, AnIdleWorldSleepsAndThenCatchesTheSkippedStepsUp) {
    FramePacer pacer;
    pacer.Next(0.0, 0.0, false, false);
    pacer.Begin(0.0, false);
    // Idle for 0.3 s after the frame at 0: sleep until then; an event may end it earlier,
    // at the next deadline at the soonest. Longer idle spans are cut at half a second.
    FramePacer::Plan idle = pacer.Next(0.001, 0.3, false, false);
    EXPECT_DOUBLE_EQ(idle.wakeAt, 0.3);
    EXPECT_DOUBLE_EQ(idle.notBefore, STEP);
    EXPECT_DOUBLE_EQ(pacer.Next(0.001, 1e9, false, false).wakeAt, 0.5);
    // Woken at 0.3 s: the 18 steps due by then run back to back without waiting.
    int caughtUp = 0;
    while (pacer.Behind(0.3)) {
        FramePacer::Plan p = pacer.Next(0.3, 0.0, false, false);
        EXPECT_LE(p.wakeAt, 0.3);
        pacer.Begin(0.3, false);
        ++caughtUp;
    }
    EXPECT_EQ(caughtUp, 18);
}

TEST(FramePacerTest, StallsDropTheLostTimeAndHiddenWindowsStepSlowly) {
    FramePacer pacer;
    pacer.Next(0.0, 0.0, false, false);
    pacer.Begin(0.0, false);
    // Five seconds in a debugger: the frame runs now and the grid restarts from there.
    EXPECT_DOUBLE_EQ(pacer.Next(5.0, 0.0, false, false).wakeAt, 5.0);
    pacer.Begin(5.0, false);
    EXPECT_DOUBLE_EQ(pacer.deadline(), 5.0 + STEP);
    // Hidden: a frame every quarter of a second, an event (being shown) may end the wait at
    // once.
    FramePacer::Plan hidden = pacer.Next(5.01, 0.0, true, false);
    EXPECT_DOUBLE_EQ(hidden.wakeAt, 5.26);
    EXPECT_DOUBLE_EQ(hidden.notBefore, 5.01);
    pacer.Begin(5.26, true);
    pacer.Begin(7.0, true);
    // Shown again after two seconds: no catching up on the hidden time.
    EXPECT_DOUBLE_EQ(pacer.Next(7.1, 0.0, false, false).wakeAt, 7.1);
    pacer.Begin(7.1, false);
    EXPECT_FALSE(pacer.Behind(7.1));
    // Nor after a hide shorter than a stall.
    pacer.Begin(7.2, true);
    pacer.Begin(7.45, true);
    EXPECT_DOUBLE_EQ(pacer.Next(7.6, 0.0, false, false).wakeAt, 7.6);
    pacer.Begin(7.6, false);
    EXPECT_FALSE(pacer.Behind(7.6));
    EXPECT_DOUBLE_EQ(pacer.deadline(), 7.6 + STEP);
}

// Two seconds hidden, woken only by the pacer: eight frames of 1/60 s each, so the game
// moves on by 0.13 s while the window is away.
TEST(FramePacerTest, AHiddenWindowRunsFourFramesASecondOfSixtiethSteps) {
    FramePacer pacer;
    pacer.Next(0.0, 0.0, false, false);
    pacer.Begin(0.0, false);
    double now = 0.0, gameTime = 0.0;
    int frames = 0;
    for (;;) {
        now = pacer.Next(now, 0.0, true, false).wakeAt;
        if (now > 2.0 + 1e-9)
            break;
        gameTime += pacer.Begin(now, true);
        ++frames;
    }
    EXPECT_EQ(frames, 8);
    EXPECT_NEAR(gameTime, 8.0 / 60.0, 1e-12);
}

TEST(FramePacerTest, APresentThatWaitsForTheDisplayIsTheOnlyCap) {
    FramePacer pacer;
    pacer.Next(0.0, 0.0, false, true);
    pacer.Begin(0.0, false);
    // The present returned 2 ms before the deadline: no sleep on top of it.
    FramePacer::Plan p = pacer.Next(STEP - 0.002, 0.0, false, true);
    EXPECT_DOUBLE_EQ(p.wakeAt, STEP - 0.002);
    pacer.Begin(STEP - 0.002, false);
    EXPECT_DOUBLE_EQ(pacer.deadline(), 2 * STEP - 0.002);
}

class Sleeper : public engine::Behaviour {
public:
    engine::Sequence Seconds(double s) { co_await engine::WaitSeconds{s}; }
    engine::Sequence Realtime(double s) { co_await engine::WaitRealtime{s}; }
    engine::Sequence Frames() {
        for (;;)
            co_await engine::NextFrame{};
    }
};

struct IdleWorld {
    IdleWorld() {
        t.world.AddFrameSystem(&input);
        sleeper = t.world.CreateGameObject("s")->AddComponent<Sleeper>();
        t.Step(2);
    }
    ~IdleWorld() { t.world.RemoveFrameSystem(&input); }
    double Idle() const { return t.world.SecondsToNextWork(); }

    test::TestWorld t;
    engine::InputSystem input;
    Sleeper* sleeper = nullptr;
};

struct IdleTest : ::testing::Test, IdleWorld {};

TEST_F(IdleTest, TheWorldIsIdleUntilItsFirstTimedWaitEnds) {
    EXPECT_EQ(Idle(), std::numeric_limits<double>::infinity());
    sleeper->StartSequence(sleeper->Seconds(2.0));
    sleeper->StartSequence(sleeper->Realtime(0.75));
    t.world.mainThread().PostDelayed(1.5, [] {});
    EXPECT_NEAR(Idle(), 0.75, 1e-9);
    t.Step(30);
    EXPECT_NEAR(Idle(), 0.25, 1e-6);
    t.Step(16);
    // Game seconds pass faster at a larger time scale.
    engine::Time::SetTimeScale(2.0f);
    EXPECT_NEAR(Idle(), (1.5 - 46.0 / 60.0) / 2.0, 1e-6);
    engine::Time::SetTimeScale(1.0f);
}

TEST(IdleWorldTest, TweensFrameWaitsInputAndPostedResultsNeedTheNextFrame) {
    struct Case {
        const char* name;
        void (*make)(IdleWorld&);
    };
    const Case cases[] = {
        {"tween", [](IdleWorld& f) { engine::Tweens::MoveX(f.sleeper->transform(), 3.0f, 1.0f); }},
        {"frame wait", [](IdleWorld& f) { f.sleeper->StartSequence(f.sleeper->Frames()); }},
        {"finger down",
         [](IdleWorld& f) {
             f.input.FingerDown(0, {10, 10});
         }},
        {"posted result", [](IdleWorld& f) { f.t.world.mainThread().Post([] {}); }},
        {"new object",
         [](IdleWorld& f) { f.t.world.CreateGameObject("n")->AddComponent<Sleeper>(); }},
        // The page's safe area moves (a phone turns): the canvas refits in the next frame.
        {"safe area",
         [](IdleWorld&) {
             engine::Screen::SetSafeArea({0, 40, static_cast<float>(engine::Screen::width()),
                                          static_cast<float>(engine::Screen::height()) - 90});
         }},
    };
    for (const Case& c : cases) {
        IdleWorld f;
        c.make(f);
        EXPECT_EQ(f.Idle(), 0.0) << c.name;
        engine::Screen::ClearSafeArea();
    }
}

TEST_F(IdleTest, AFingerHeldStillLetsTheWorldSleepAndItsReleaseWakesIt) {
    input.FingerDown(0, {10, 10});
    t.Step(2);
    EXPECT_GT(Idle(), 0.0);
    input.FingerUp(0, {10, 10});
    EXPECT_EQ(Idle(), 0.0);
    t.Step(2);
    EXPECT_GT(Idle(), 0.0);
}

} // namespace
