// The object model and frame loop: lifecycle order, deferred destruction, weak handles,
// scenes, and the frame on which each kind of sequence wait resumes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace {

// Drives a small world frame by frame and checks what its behaviours were told, in which order and
// on which frame. Recorder writes its lifecycle calls to this shared log, and Waiter notes the
// frame numbers at which its sequences resume. The log is global because the last calls are read
// after the component that made them is destroyed. The random tests at the end need no world: they
// seed the generator and compare its draws.
std::vector<std::string> g_Calls;

// Logs the lifecycle calls under a tag, so that several objects can be told apart in one log.
// Update and LateUpdate are only counted: logged, they would bury the call that a test expects at
// the end of the log. The counters die with the component, so they must be read before it is
// destroyed.
class Recorder : public engine::Behaviour {
public:
    explicit Recorder(std::string tag = "r") : m_Tag(std::move(tag)) {}
    void Awake() override { g_Calls.push_back(m_Tag + ".Awake"); }
    void OnEnable() override { g_Calls.push_back(m_Tag + ".OnEnable"); }
    void Start() override { g_Calls.push_back(m_Tag + ".Start"); }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnDisable() override { g_Calls.push_back(m_Tag + ".OnDisable"); }
    void OnDestroy() override { g_Calls.push_back(m_Tag + ".OnDestroy"); }
    void OnApplicationFocus(bool focus) override {
        g_Calls.push_back(m_Tag + (focus ? ".Focus" : ".Unfocus"));
    }
    int updates = 0;
    int lateUpdates = 0;

private:
    std::string m_Tag;
};

// Its coroutines note the frame count after each wait. Several can run on one component, all
// adding to the same list.
class Waiter : public engine::Behaviour {
public:
    std::vector<uint64_t> resumedAt;
    engine::Sequence Wait(double seconds) {
        co_await engine::WaitSeconds{seconds};
        resumedAt.push_back(engine::Time::frameCount());
    }
    engine::Sequence Frames() {
        co_await engine::NextFrame{};
        resumedAt.push_back(engine::Time::frameCount());
        co_await engine::NextFrame{};
        resumedAt.push_back(engine::Time::frameCount());
    }
};

struct WorldTest : ::testing::Test {
    // The log outlives each test, so the calls of the test before are dropped here.
    WorldTest() { g_Calls.clear(); }
    test::TestWorld t;
};

TEST_F(WorldTest, LifecycleRunsInEngineOrder) {
    auto* go = t.world.CreateGameObject("a");
    auto* r = go->AddComponent<Recorder>("a");
    // On an active object outside a build, AddComponent itself makes these two calls. Start waits
    // for the first frame, where it comes along with the first Update.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    t.Step();
    EXPECT_EQ(g_Calls.back(), "a.Start");
    EXPECT_EQ(r->updates, 1);
    EXPECT_EQ(r->lateUpdates, 1);

    go->SetActive(false);
    t.Step();
    EXPECT_EQ(r->updates, 1) << "an inactive object is not updated";
    go->SetActive(true);
    t.world.Destroy(go);
    // Destroy has made no call yet; the last entry is from switching the object on again, which
    // does not repeat Start.
    EXPECT_EQ(g_Calls.back(), "a.OnEnable");
    t.Step();
    // The end of the frame disables the component before destroying it, so these are the last two
    // entries, in this order.
    EXPECT_EQ(g_Calls[g_Calls.size() - 2], "a.OnDisable");
    EXPECT_EQ(g_Calls.back(), "a.OnDestroy");
}

// Between BeginBuild and EndBuild components are added without any call, so a builder can finish
// wiring first. An object switched off in that time is passed over by EndBuild and gets its calls
// on its first activation.
TEST_F(WorldTest, BuildDefersAwakeUntilWired) {
    t.world.BeginBuild();
    t.world.CreateGameObject("a")->AddComponent<Recorder>("a");
    auto* inactive = t.world.CreateGameObject("b");
    inactive->AddComponent<Recorder>("b");
    inactive->SetActive(false);
    EXPECT_TRUE(g_Calls.empty());
    t.world.EndBuild();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    inactive->SetActive(true);
    EXPECT_EQ(g_Calls.back(), "b.OnEnable");
}

TEST_F(WorldTest, HandlesGoNullAtTheEndOfTheFrameOfDestroy) {
    auto* parent = t.world.CreateGameObject("parent");
    auto* child = t.world.CreateGameObject("child", &parent->transform());
    // The handles do not keep their objects alive; they compare equal to null once the target is
    // destroyed.
    engine::Ref<engine::GameObject> parentRef(parent), childRef(child);
    engine::Ref<Recorder> comp(child->AddComponent<Recorder>());
    t.world.Destroy(parent);
    EXPECT_TRUE(parentRef) << "destruction waits for the end of the frame";
    t.Step();
    EXPECT_TRUE(parentRef == nullptr);
    EXPECT_TRUE(childRef == nullptr) << "children go with their parent";
    EXPECT_TRUE(comp == nullptr);
}

TEST_F(WorldTest, SceneLoadKeepsOnlySurvivors) {
    t.world.RegisterScene(
        "A", [](engine::World& w) { w.CreateGameObject("fromA")->AddComponent<Recorder>("A"); });
    t.world.RegisterScene("B", [](engine::World& w) { w.CreateGameObject("fromB"); });
    // Runs the scene's builder at once, unlike LoadScene below, so "fromA" exists before the frame
    // is stepped.
    t.world.LoadSceneNow("A");
    auto* keeper = t.world.CreateGameObject("keeper");
    // The keeper is made while A is the active scene and would go with it but for this call.
    t.world.DontDestroyOnLoad(keeper);
    t.world.LoadScene("B");
    EXPECT_NE(t.world.Find("fromA"), nullptr) << "loading waits for the end of the frame";
    t.Step();
    EXPECT_EQ(t.world.Find("fromA"), nullptr);
    EXPECT_NE(t.world.Find("fromB"), nullptr);
    EXPECT_NE(t.world.Find("keeper"), nullptr);
    EXPECT_EQ(t.world.activeSceneName(), "B");
}

TEST_F(WorldTest, FindObjectOfTypeSkipsInactiveObjects) {
    auto* a = t.world.CreateGameObject("a");
    a->AddComponent<Recorder>();
    a->SetActive(false);
    auto* b = t.world.CreateGameObject("b");
    auto* rb = b->AddComponent<Recorder>();
    EXPECT_EQ(t.world.FindObjectOfType<Recorder>(), rb);
    // With true, inactive objects count as well, and the search meets the one on the older object
    // first.
    EXPECT_NE(t.world.FindObjectOfType<Recorder>(true), rb);
}

TEST_F(WorldTest, FocusReachesEnabledBehaviours) {
    t.world.CreateGameObject("a")->AddComponent<Recorder>("a");
    t.world.QueueFocus(false);
    t.Step();
    // Searched for anywhere in the log, since the same step also logs Start and the order of the
    // two is not fixed here.
    EXPECT_NE(std::find(g_Calls.begin(), g_Calls.end(), "a.Unfocus"), g_Calls.end());
}

TEST_F(WorldTest, TimedWaitsResumeOnTheExactFrame) {
    auto* w = t.world.CreateGameObject("w")->AddComponent<Waiter>();
    t.Step(10); // frames 0..9 done; the next frame is 10
    struct Case {
        double seconds;
        // The frame on which the wait must end, at 60 frames a second and counted from frame 9:
        // 0.5 s is 30 frames, giving 39, and 0.1 s is 6, giving 15. A wait of zero does not go on
        // at once but on the next frame, 10, just like a wait of one frame.
        uint64_t frame;
    };
    // Started between frames 9 and 10 (at the game time of frame 9).
    for (Case c : {Case{0.5, 39}, Case{0.0, 10}, Case{1.0 / 60.0, 10}, Case{0.1, 15}})
        w->StartSequence(w->Wait(c.seconds));
    w->StartSequence(w->Frames());
    // Runs frames 10 to 49, enough to pass the longest wait.
    t.Step(40);
    // Three of the timed waits do not reach past frame 11: two end on 10, and Frames adds its own
    // 10 and 11.
    std::vector<uint64_t> expected{10, 10, 10, 11, 15, 39};
    std::sort(w->resumedAt.begin(), w->resumedAt.end());
    EXPECT_EQ(w->resumedAt, expected);
}

TEST_F(WorldTest, DeactivationStopsSequences) {
    auto* go = t.world.CreateGameObject("w");
    auto* w = go->AddComponent<Waiter>();
    w->StartSequence(w->Wait(0.1));
    go->SetActive(false);
    // The sequence is gone as soon as the object is switched off, with no frame in between.
    EXPECT_EQ(t.world.sequences().RunningCount(w), 0u);
    // Zero is what StartSequence returns when it starts nothing.
    EXPECT_EQ(w->StartSequence(w->Wait(0.1)), 0u) << "an inactive object starts nothing";
}

TEST(RandomTest, SameSeedSameDrawsAndRangesHold) {
    engine::Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(engine::Random::Range(0, 7));
    engine::Random::Seed(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(engine::Random::Range(0, 7), first[static_cast<size_t>(i)]);
    for (int i = 0; i < 10000; ++i) {
        // The upper end of an integer range is left out, so this gives -3 to 2. Of the two float
        // draws below, Value01 never reaches 1 while value may.
        int v = engine::Random::Range(-3, 3);
        EXPECT_TRUE(v >= -3 && v < 3);
        float f = engine::Random::Value01();
        EXPECT_TRUE(f >= 0.0f && f < 1.0f);
        float g = engine::Random::value();
        EXPECT_TRUE(g >= 0.0f && g <= 1.0f);
    }
    EXPECT_EQ(engine::Random::Range(5, 5), 5) << "an empty range gives its lower end";
}

// The first draws of fixed seeds, worked out apart from this code (SplitMix64 seeding
// xoshiro256**, the top 32 bits mapped onto a range by multiplying, the top 24 bits onto
// floats): a seed gives the same game with every compiler and standard library.
TEST(RandomTest, FixedSeedsGiveTheseFirstDraws) {
    using engine::Random;
    Random::Seed(0);
    EXPECT_EQ(Random::NextBits(), 0x99ec5f36cb75f2b4ull);
    EXPECT_EQ(Random::NextBits(), 0xbf6e1f784956452aull);
    Random::Seed(42);
    const std::vector<uint64_t> bits = {0x15780b2e0c2ec716ull, 0x6104d9866d113a7eull,
                                        0xae17533239e499a1ull, 0xecb8ad4703b360a1ull};
    for (uint64_t expected : bits)
        EXPECT_EQ(Random::NextBits(), expected);

    struct Case {
        uint64_t seed;
        // Worked from the top 32 bits of each draw, times 7, divided by 2^32. For seed 42 the
        // first is 0x15780b2e, about 0.084 of the range, so 0.59 becomes 0; the second,
        // 0x6104d986, is about 0.379, so 2.65 becomes 2.
        std::vector<int> range0to7;
    };
    for (const Case& c : {Case{0, {4, 5, 0, 2, 5, 6, 2, 3, 5, 6, 0, 0}},
                          Case{42, {0, 2, 4, 6, 6, 5, 5, 5, 5, 4, 4, 2}}}) {
        Random::Seed(c.seed);
        std::vector<int> drawn;
        for (size_t i = 0; i < c.range0to7.size(); ++i)
            drawn.push_back(Random::Range(0, 7));
        EXPECT_EQ(drawn, c.range0to7) << "seed " << c.seed;
    }

    // Floats take the draw's top 24 bits: over 2^24 - 1 for [0, 1], over 2^24 for [0, 1).
    Random::Seed(42);
    // Each of these three lines uses up one draw, so their order matters. The numerators are the
    // top 24 bits of seed 42's first three draws above: 0x15780b is 1406987.
    EXPECT_EQ(Random::value(), 1406987.0f / 16777215.0f);
    EXPECT_EQ(Random::Value01(), 6358233.0f / 16777216.0f);
    EXPECT_EQ(Random::Range(2.0f, 4.0f), 2.0f + 2.0f * (11409235.0f / 16777215.0f));

    // The effects' stream: the same seed mixed with its own constant, untouched by the game's
    // draws above.
    Random::Seed(0);
    // Moves the game's stream one draw on; the effects' stream must still be at its first value.
    Random::NextBits();
    EXPECT_EQ(Random::Effects::NextBits(), 0x8e3d40067ca9c399ull);
    Random::Seed(42);
    // Seed restarts the effects' stream too, although a draw was already taken from it.
    EXPECT_EQ(Random::Effects::NextBits(), 0xb53fb24693fbda06ull);
    EXPECT_EQ(Random::Effects::NextBits(), 0x1df118ec8158a9a5ull);
}

} // namespace
