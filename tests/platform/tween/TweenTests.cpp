// Tweens and timelines: easing and curves, start capture, loops, kills and completion,
// target lifetime, timeline placement and the fixed-size pool.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Timeline.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace engine {
namespace {

// Tolerance for values reached by interpolation. Where a tween has ended, the tests mostly compare
// with EXPECT_EQ instead, because the end value has to be hit exactly and not just approached.
constexpr float EPS = 1e-4f;

// A plain engine object with a few tweenable values.
struct Probe : Object {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
};

// Gives each test its own world and the tween manager that belongs to it. The world is also made
// the current one, because the static Tweens functions take no manager: Tweens::Kill and
// Tweens::NewTimeline have to reach the same tweens that the tests create and count through m. The
// destructor puts the earlier current world back, so no pointer to the dead world stays behind.
class TweenTest : public ::testing::Test {
protected:
    TweenTest() : m(TweenManager::Of(world)) {
        previous = World::Current();
        World::SetCurrent(&world);
        Log::SetEcho(false);
    }
    ~TweenTest() override { World::SetCurrent(previous); }

    // Passes the same time as scaled and unscaled, so SetUpdate makes no difference here. Each
    // frame is a separate update: Step(0.5f, 2) and Step(1.0f) cover the same time, but only the
    // first stops halfway.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i)
            m.Update(dt, dt);
    }
    // Linear easing keeps expected values simple proportions: a quarter of the duration gives a
    // quarter of the way. The getter and setter hold the probe by reference, so a tween must not
    // be run on after its probe has left scope unless the manager can tell that the target is
    // gone.
    TweenHandle TweenA(Probe& p, float end, float duration) {
        return m
            .To<float>(
                p, [&p] { return p.a; }, [&p](float v) { p.a = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    TweenHandle TweenB(Probe& p, float end, float duration) {
        return m
            .To<float>(
                p, [&p] { return p.b; }, [&p](float v) { p.b = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    TweenHandle TweenC(Probe& p, float end, float duration) {
        return m
            .To<float>(
                p, [&p] { return p.c; }, [&p](float v) { p.c = v; }, end, duration)
            .SetEase(Ease::Linear);
    }

    // Declared before m on purpose: members are built in this order, and m is a reference obtained
    // from the world.
    World world;
    TweenManager& m;
    World* previous = nullptr;
};

TEST(EaseTest, StandardFormulasAtKeyPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the formulas. OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. The back
    // eases leave the range 0 to 1: InBack dips to -0.0877 at 0.5, and OutBack is its mirror
    // image, 1 + 0.0877 = 1.0877. InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375.
    const Case cases[] = {
        {Ease::Linear, 0.0f, 0.0f},
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::Linear, 1.0f, 1.0f},
        {Ease::OutQuad, 0.0f, 0.0f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 1.0f, 1.0f},
        {Ease::InBack, 0.0f, 0.0f},
        {Ease::InBack, 0.25f, -0.0641365f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InBack, 1.0f, 1.0f},
        {Ease::OutBack, 0.0f, 0.0f},
        {Ease::OutBack, 0.25f, 0.8174097f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBack, 1.0f, 1.0f},
        {Ease::OutCubic, 0.0f, 0.0f},
        {Ease::OutCubic, 0.25f, 0.578125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutCubic, 1.0f, 1.0f},
        // The in-out eases pass through the middle, and their halves are the in and out eases.
        {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f, 1.0f},
        {Ease::InSine, 1.0f, 1.0f},
        {Ease::InQuad, 0.5f, 0.25f},
        // Out-of-range time is clamped.
        {Ease::OutBack, 1.5f, 1.0f},
        {Ease::InBack, -1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(AnimationCurveTest, HermiteBetweenKeysAndFlatOutside) {
    // Given out of order on purpose; a span of 2 makes the tangents' scaling matter.
    const AnimationCurve curve{{2.0f, 1.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.0f, 2.0f}};
    // h00 = 0.5, h10 = 0.125, h01 = 0.5, h11 = -0.125 at the midpoint.
    EXPECT_NEAR(curve.Evaluate(1.0f), 0.125f * 2 * 2.0f + 0.5f - 0.125f * 2 * 0.5f, EPS);
    // On a key the curve gives the key's own value, whatever its tangents are.
    EXPECT_NEAR(curve.Evaluate(0.0f), 0.0f, EPS);
    EXPECT_NEAR(curve.Evaluate(2.0f), 1.0f, EPS);
    // Outside the keys the nearest key's value holds, and the slope is not carried on: the first
    // key has an outgoing tangent of 2, yet time -3 gives 0. A curve without keys gives 0 as well.
    EXPECT_EQ(curve.Evaluate(-3.0f), 0.0f);
    EXPECT_EQ(curve.Evaluate(9.0f), 1.0f);
    EXPECT_EQ(AnimationCurve{}.Evaluate(0.5f), 0.0f);
    // The tangents have to match the slope for the line to be straight: a quarter of the way from
    // 0 to 4 is 1.
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 1, 4).Evaluate(0.25f), 1.0f, EPS);

    const float inf = std::numeric_limits<float>::infinity();
    // A key lists time, value, incoming tangent and outgoing tangent. The infinite outgoing
    // tangent turns the span into a step: 3 holds until the key at time 1. Put through the Hermite
    // formula, it would give infinity or NaN instead.
    const AnimationCurve step{{0.0f, 3.0f, 0.0f, inf}, {1.0f, 7.0f, 0.0f, 0.0f}};
    EXPECT_EQ(step.Evaluate(0.9f), 3.0f);
}

TEST_F(TweenTest, CapturesStartWhenPlayingAndCompletesOnce) {
    Probe p;
    p.a = 10.0f;
    int completed = 0;
    // Built through m.To and not TweenA, because TweenA sets a linear ease and this test checks
    // the default one.
    TweenHandle h = m.To<float>(
                         p, [&] { return p.a; }, [&](float v) { p.a = v; }, 20.0f, 1.0f)
                        .OnComplete([&] { ++completed; });
    p.a = 12.0f; // changed before the first update: that is the start value
    Step(0.5f);
    // OutQuad at half time is 0.75, so 12 + 8 * 0.75 = 18. Had the start been captured at
    // creation, the value would be 10 + 10 * 0.75 = 17.5.
    EXPECT_NEAR(p.a, 12.0f + 8.0f * 0.75f, EPS); // default ease is OutQuad
    Step(0.5f);
    EXPECT_EQ(p.a, 20.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(m.ActiveCount(), 0u);
    // Further updates must not report the completion again.
    Step(0.5f, 3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayDefersCaptureAndRelativeAddsToStart) {
    Probe p;
    int sets = 0;
    m.To<float>(
         p, [&] { return p.a; },
         [&](float v) {
             ++sets;
             p.a = v;
         },
         2.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .SetRelative();
    // Still inside the delay of 0.5 s, so the setter must not run at all, not even with the start
    // value.
    Step(0.25f);
    EXPECT_EQ(sets, 0);
    // Changed during the delay, so this is the value the tween starts from. Being relative, it
    // then ends at 3 + 2 = 5 and not at 2.
    p.a = 3.0f;
    Step(0.5f); // 0.25 s past the delay
    EXPECT_NEAR(p.a, 3.0f + 2.0f * 0.25f, EPS);
    // 1.75 s in all, past the end at 1.5 s: the surplus time must not carry the value beyond 5.
    Step(1.0f);
    EXPECT_EQ(p.a, 5.0f);
}

TEST_F(TweenTest, IgnoreTimeScaleUsesUnscaledTime) {
    Probe p;
    TweenA(p, 1.0f, 1.0f);
    TweenB(p, 1.0f, 1.0f).SetUpdate(true);
    // The first argument is the scaled time and the second the unscaled time. Only the tween with
    // SetUpdate(true) follows the second.
    m.Update(0.0f, 0.5f); // paused game
    EXPECT_EQ(p.a, 0.0f);
    EXPECT_NEAR(p.b, 0.5f, EPS);
}

TEST_F(TweenTest, CurveGivesTheEasedFactor) {
    const AnimationCurve curve{
        {0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    Probe p;
    TweenA(p, 10.0f, 1.0f).SetEase(&curve);
    Step(0.5f);
    // The curve's value is used as the factor without clamping: 0 + 10 * 2 = 20 at the middle key.
    EXPECT_NEAR(p.a, 20.0f, EPS); // overshoots where the curve does
    Step(0.5f);
    EXPECT_NEAR(p.a, 10.0f, EPS);
}

TEST_F(TweenTest, LoopsRestartYoyoAndEndless) {
    struct Case {
        int loops;
        LoopType type;
        float time;
        float expected;
        bool active;
    };
    // Times are counted over all loops. A yoyo runs its odd loops backwards, counting from zero,
    // so two loops end at the start value 0 and three at 10. At 10.25 s the endless yoyo is a
    // quarter into loop 10, going forwards (2.5), and at 11.25 s a quarter into loop 11, going
    // backwards (7.5).
    const Case cases[] = {
        {2, LoopType::Restart, 1.25f, 2.5f, true}, {2, LoopType::Restart, 2.0f, 10.0f, false},
        {2, LoopType::Yoyo, 1.25f, 7.5f, true},    {2, LoopType::Yoyo, 2.0f, 0.0f, false},
        {3, LoopType::Yoyo, 3.0f, 10.0f, false},   {-1, LoopType::Yoyo, 10.25f, 2.5f, true},
        {-1, LoopType::Yoyo, 11.25f, 7.5f, true},  {-1, LoopType::Restart, 7.75f, 7.5f, true},
    };
    for (const Case& c : cases) {
        Probe p;
        int completed = 0;
        TweenHandle h =
            TweenA(p, 10.0f, 1.0f).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
        // Steps of 0.25 are exact in binary, so the sum meets each case's time without rounding:
        // 1.25 takes five steps and stops exactly there.
        for (float t = 0.0f; t < c.time; t += 0.25f)
            Step(0.25f);
        SCOPED_TRACE(testing::Message() << c.loops << " loops, yoyo " << (c.type == LoopType::Yoyo)
                                        << ", t " << c.time);
        EXPECT_NEAR(p.a, c.expected, EPS);
        EXPECT_EQ(h.IsActive(), c.active);
        EXPECT_EQ(completed, c.active ? 0 : 1); // only at the very end
        // The endless cases are still running here, and their callbacks refer to p and completed,
        // which end with this pass of the loop.
        h.Kill();
    }
}

TEST_F(TweenTest, KillByTagAndTarget) {
    Probe p, q;
    int completed = 0;
    TweenHandle fx1 = TweenA(p, 1.0f, 1.0f).SetId("fx").OnComplete([&] { ++completed; });
    TweenHandle fx2 = TweenB(p, 1.0f, 1.0f).SetId("fx").OnComplete([&] { ++completed; });
    TweenHandle other = TweenA(q, 1.0f, 1.0f).SetId("other");
    Step(0.25f);
    // Called without a manager, so it acts on the current world, which the fixture has set.
    // Without the complete flag the tweens stop where they are and OnComplete stays silent.
    Tweens::Kill("fx");
    EXPECT_FALSE(fx1.IsActive());
    EXPECT_FALSE(fx2.IsActive());
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(completed, 0);

    // With complete, the tween jumps to its end and reports completion.
    TweenHandle fx3 = TweenC(q, 4.0f, 1.0f).SetId(TagOf("fx")).OnComplete([&] { ++completed; });
    // The tween has not had a single update yet, so completing it must work without a start value
    // having been captured.
    m.KillByTag("fx", true);
    EXPECT_EQ(q.c, 4.0f);
    EXPECT_EQ(completed, 1);

    // Only the tween tagged "other" is left on q, since fx3 has already completed.
    m.KillTarget(&q);
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(m.ActiveCount(), 0u);
    fx3.Kill(true); // stale: nothing happens
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CompletionMayKillItselfAndCreateTweens) {
    Probe p;
    int completed = 0;
    // Declared before the tween is made, because the callback refers to both handles and runs only
    // later, during Step.
    TweenHandle self;
    TweenHandle created;
    self = TweenA(p, 1.0f, 0.5f).OnComplete([&] {
        ++completed;
        // The tween is already inactive when its callback runs. That is what keeps Kill(true)
        // below from completing it a second time and calling this callback again without end.
        EXPECT_FALSE(self.IsActive());
        self.Kill(true);
        m.Kill(self);
        created = TweenB(p, 1.0f, 1.0f);
    });
    Step(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(created.IsActive());
    EXPECT_EQ(p.b, 0.0f); // created during the update: starts on the next one
    // The freed slot goes to the next new tween; the stale handle must not reach it.
    TweenHandle reuse = TweenC(p, 1.0f, 1.0f);
    self.Kill();
    // Changing settings through a stale handle must have no effect either, not just killing
    // through it.
    self.SetLoops(-1);
    EXPECT_TRUE(reuse.IsActive());
    Step(0.25f);
    EXPECT_NEAR(p.b, 0.25f, EPS);
    EXPECT_EQ(completed, 1);

    int killedCompletions = 0;
    // A plain Kill drops the completion for good: a full second later, when the tween would have
    // ended, nothing is reported.
    TweenHandle killed = TweenC(p, 1.0f, 1.0f).OnComplete([&] { ++killedCompletions; });
    killed.Kill();
    Step(1.0f);
    EXPECT_EQ(killedCompletions, 0);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    auto owned = std::make_unique<Probe>();
    float seen = 0.0f;
    int sets = 0;
    int completed = 0;
    // The setter writes only to locals of the test, so the number of calls can still be checked
    // after the probe is gone.
    Probe& target = *owned;
    m.To<float>(
         target, [] { return 0.0f; },
         [&](float v) {
             ++sets;
             seen = v;
         },
         1.0f, 1.0f)
        .OnComplete([&] { ++completed; });
    Step(0.25f);
    EXPECT_EQ(sets, 1);
    owned.reset();
    // The manager has to notice the missing target before it calls the setter, and it drops the
    // tween without reporting completion.
    Step(0.25f);
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(m.ActiveCount(), 0u);

    // Through the world: destruction takes effect at the end of the frame.
    GameObject* go = world.CreateGameObject("mover");
    TweenHandle move = Tweens::MoveY(go->transform(), 5.0f, 1.0f).OnComplete([&] { ++completed; });
    world.Tick(0.25);
    world.Tick(0.25);
    EXPECT_GT(go->transform().position().y, 0.0f);
    world.Destroy(go);
    // One tick carries out the destruction at its end, and the next gives the manager an update in
    // which the target is gone.
    world.Tick(0.25);
    world.Tick(0.25);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, TransformFactories) {
    GameObject* go = world.CreateGameObject("thing");
    Transform& t = go->transform();
    t.localPosition = {1.0f, 2.0f, 3.0f};
    GameObject* ui = world.CreateUIObject("panel");
    RectTransform& rt = *ui->rectTransform();
    rt.anchoredPosition = {10.0f, 20.0f};

    // The two moves act on one transform at the same time, so each may write only its own axis.
    // Writing back a whole captured position would undo the other. The final position shows both
    // ends reached, with z still 3.
    Tweens::MoveX(t, 5.0f, 1.0f);
    Tweens::LocalMoveY(t, -2.0f, 1.0f);
    Tweens::Scale(t, 2.0f, 1.0f).SetEase(Ease::Linear);
    // Halfway from 20 to 40 is 30, and x has to stay at 10.
    Tweens::AnchorPosY(rt, 40.0f, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_NEAR(t.localScale.x, 1.5f, EPS);
    EXPECT_NEAR(rt.anchoredPosition.y, 30.0f, EPS);
    EXPECT_EQ(rt.anchoredPosition.x, 10.0f);
    Step(0.5f);
    EXPECT_EQ(t.position(), (Vec3{5.0f, -2.0f, 3.0f}));
    EXPECT_EQ(t.localScale, (Vec3{2.0f, 2.0f, 2.0f}));

    Color color = Color::White();
    // The value lives in a local variable; the object is passed only as the target. White to clear
    // takes alpha from 1 to 0, so a quarter of the way leaves 0.75.
    Tweens::ToColor(
        *go, [&] { return color; }, [&](Color c) { color = c; }, Color::Clear(), 1.0f)
        .SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_NEAR(color.a, 0.75f, EPS);
}

TEST_F(TweenTest, TimelinePlacesChildrenOnItsClock) {
    Probe p;
    p.c = -1.0f;
    std::vector<std::string> events;
    TweenHandle a = TweenA(p, 10.0f, 1.0f).OnComplete([&] { events.push_back("a"); });
    // Does nothing visible. It is there for its length: joined to a, it ends at 0.5, and the
    // following Append must still start at 1, after the longer of the two.
    TweenHandle d = m.To<float>(
        p, [] { return 0.0f; }, [](float) {}, 1.0f, 0.5f);
    TweenHandle b = TweenB(p, 4.0f, 1.0f);
    TweenHandle c = TweenC(p, 200.0f, 1.0f);
    Timeline tl = Tweens::NewTimeline()
                      .Append(a)            // 0 .. 1
                      .Join(d)              // 0 .. 0.5
                      .Append(b)            // 1 .. 2
                      .Insert(0.5f, c)      // 0.5 .. 1.5
                      .AppendInterval(0.5f) // .. 2.5
                      .AppendCallback([&] { events.push_back("end"); })
                      .InsertCallback(0.75f, [&] { events.push_back("0.75"); })
                      .OnComplete([&] { events.push_back("done"); });
    // The interval counts towards the duration although nothing plays in it. The callbacks and the
    // inserted tween, which ends at 1.5, add nothing.
    EXPECT_FLOAT_EQ(tl.Duration(), 2.5f);

    Step(0.25f);
    EXPECT_NEAR(p.a, 2.5f, EPS);
    EXPECT_EQ(p.c, -1.0f); // not reached: neither captured nor set
    // Set before the timeline reaches 0.5, so the inserted tween runs from 100 to 200 and not from
    // the -1 it was created with.
    p.c = 100.0f;
    Step(0.25f);
    EXPECT_NEAR(p.a, 5.0f, EPS);
    EXPECT_NEAR(p.c, 100.0f, EPS); // captured at its start
    Step(0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"0.75"}));
    // The clock stands at 0.75 and b starts at 1, so 7 is the start it must capture. Its first
    // value, at exactly 1 s, is that same 7.
    p.b = 7.0f;
    Step(0.25f);
    EXPECT_EQ(p.a, 10.0f);
    EXPECT_NEAR(p.b, 7.0f, EPS);
    EXPECT_NEAR(p.c, 150.0f, EPS);
    EXPECT_EQ(events, (std::vector<std::string>{"0.75", "a"}));
    Step(0.5f);
    EXPECT_NEAR(p.b, 7.0f - 3.0f * 0.5f, EPS);
    EXPECT_EQ(p.c, 200.0f);
    // Covers 1.5 to 2.5 s in one update: b ends, then the callback at the very end fires, and only
    // then the timeline's own OnComplete.
    Step(1.0f);
    EXPECT_EQ(p.b, 4.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"0.75", "a", "end", "done"}));
    EXPECT_FALSE(tl.IsActive());
    EXPECT_FALSE(a.IsActive());
    // The children are gone along with the timeline.
    EXPECT_EQ(m.ActiveCount(), 0u);
}

TEST_F(TweenTest, TimelineLoopsRewindAndFireCallbacksOncePerLoop) {
    for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
        Probe p;
        int atOne = 0;
        int completed = 0;
        // Two tweens chained on the same value: the second starts where the first ended.
        Timeline tl = Tweens::NewTimeline()
                          .Append(TweenA(p, 10.0f, 1.0f))
                          .Append(TweenA(p, 20.0f, 1.0f))
                          .Insert(1.0f, TweenB(p, 5.0f, 1.0f))
                          .InsertCallback(1.0f, [&] { ++atOne; })
                          .SetLoops(2, type)
                          .OnComplete([&] { ++completed; });
        // One loop lasts 2 s. At 2.5 s a restarted timeline stands at 0.5 s, where a is 5, while a
        // yoyo stands at 1.5 s on its way back, where a is 15. At 3.5 s the two have changed
        // places.
        const bool yoyo = type == LoopType::Yoyo;
        Step(0.5f, 3);
        EXPECT_NEAR(p.a, 15.0f, EPS);
        Step(0.5f, 2); // 2.5 s: second loop
        EXPECT_NEAR(p.a, yoyo ? 15.0f : 5.0f, EPS);
        EXPECT_NEAR(p.b, yoyo ? 2.5f : 0.0f, EPS); // restarting rewinds what was played
        Step(0.5f, 2);                             // 3.5 s
        EXPECT_NEAR(p.a, yoyo ? 5.0f : 15.0f, EPS);
        EXPECT_NEAR(p.b, yoyo ? 0.0f : 2.5f, EPS);
        // The callback at 1 s has been passed once in each loop. In the yoyo's second loop it is
        // passed backwards, and that counts too.
        EXPECT_EQ(atOne, 2);
        EXPECT_EQ(completed, 0);
        Step(0.5f);
        EXPECT_NEAR(p.a, yoyo ? 0.0f : 20.0f, EPS);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(tl.IsActive());
    }

    Probe p;
    int ticks = 0;
    Tweens::NewTimeline()
        .Append(TweenA(p, 1.0f, 0.5f))
        .InsertCallback(0.0f, [&] { ++ticks; })
        .SetLoops(-1);
    // 9.75 / 0.5 = 19.5, so the twentieth loop is under way. A callback at time 0 fires as each
    // loop begins, the first one included.
    Step(0.25f, 39); // 9.75 s: twenty half-second loops have begun
    EXPECT_EQ(ticks, 20);
    // The timeline itself counts as active besides its one child.
    EXPECT_EQ(m.ActiveCount(), 2u);
}

TEST_F(TweenTest, TimelineKilledFromItsOwnCallback) {
    Probe p;
    int completed = 0;
    // Declared first because the callback refers to it; by the time it runs, the finished handle
    // has been assigned.
    Timeline tl;
    tl = Tweens::NewTimeline()
             .Append(TweenA(p, 1.0f, 1.0f))
             .InsertCallback(0.5f, [&] { tl.Kill(); })
             .Append(TweenB(p, 1.0f, 1.0f).OnComplete([&] { ++completed; }))
             .OnComplete([&] { ++completed; });
    // One update steps over the callback at 0.5, so the kill comes while the timeline is being
    // updated. Nothing placed later may start or report completion.
    Step(0.75f);
    EXPECT_FALSE(tl.IsActive());
    EXPECT_EQ(m.ActiveCount(), 0u);
    Step(2.0f);
    EXPECT_EQ(p.b, 0.0f);
    EXPECT_EQ(completed, 0);

    // Killing with complete finishes what was not reached.
    Probe q;
    Timeline done = Tweens::NewTimeline()
                        .Append(TweenA(q, 1.0f, 1.0f))
                        .Append(TweenB(q, 3.0f, 1.0f))
                        .AppendCallback([&] { ++completed; })
                        .OnComplete([&] { ++completed; });
    Step(0.5f);
    // The first tween is halfway and the second has not started: both jump to their ends. The
    // count of 2 is the appended callback and the timeline's own completion.
    done.Kill(true);
    EXPECT_EQ(q.a, 1.0f);
    EXPECT_EQ(q.b, 3.0f);
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, PoolDoesNotGrowInSteadyState) {
    const size_t initial = m.Capacity();
    EXPECT_GE(initial, 200u);
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 200; ++i) {
        probes.push_back(std::make_unique<Probe>());
        // Seven different durations, 0.30 to 0.36 s, spread the loop ends over different frames.
        TweenA(*probes.back(), 1.0f, 0.3f + 0.01f * static_cast<float>(i % 7))
            .SetLoops(-1, LoopType::Yoyo);
    }
    Step(1.0f / 60.0f, 600);
    EXPECT_EQ(m.Capacity(), initial);
    EXPECT_EQ(m.ActiveCount(), 200u);

    // Short tweens completing and being replaced reuse freed slots.
    for (int round = 0; round < 20; ++round) {
        // Adds 50 tweens to the 200 endless ones, so the initial capacity must be at least 250.
        // The step of 0.1 s ends them all before the next round; slots that were not freed would
        // make the pool grow over the twenty rounds.
        for (int i = 0; i < 50; ++i)
            TweenB(*probes[i], 1.0f, 0.05f);
        Step(0.1f);
    }
    EXPECT_EQ(m.Capacity(), initial);

    // Past the reserve the pool grows, and the extra tweens run.
    for (int i = 0; i < 100; ++i)
        TweenC(*probes[i], 2.0f, 0.5f);
    // 300 tweens now have to exceed the initial capacity. With the rounds above this ties the test
    // to a reserve from 250 to 299, so changing the reserve means changing these counts.
    EXPECT_GT(m.Capacity(), initial);
    Step(0.5f);
    EXPECT_EQ(probes[99]->c, 2.0f);
    m.Clear();
    EXPECT_EQ(m.ActiveCount(), 0u);
}

} // namespace
} // namespace engine
