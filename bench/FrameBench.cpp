// One frame of the engine's loop with 500 behaviours, 200 running tweens and 100 waiting
// sequences: its time, and the heap allocations it makes once warmed up.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/seq/SeqWaits.h"
#include "platform/tween/Tweens.h"

namespace {

// Stands for a cheap behaviour with per-frame work in both update phases: Update advances the
// angle and LateUpdate passes it on to the transform.
class Spinner : public engine::Behaviour {
public:
    void Update() override { angle += 1.0f; }
    void LateUpdate() override { transform().localRotation = angle; }
    float angle = 0.0f;
};

class Waiter : public engine::Behaviour {
public:
    // At 1/60 second a tick, one wait spans 216,000 ticks, so nearly every measured frame finds
    // this sequence still waiting.
    engine::Sequence Loop() {
        while (true)
            co_await engine::WaitSeconds(3600.0);
    }
};

void BM_Frame(benchmark::State& state) {
    engine::World world;
    engine::World::SetCurrent(&world);
    for (int i = 0; i < 500; ++i)
        world.CreateGameObject("spinner")->AddComponent<Spinner>();
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* go = world.CreateGameObject("tweened");
        // A single one-second move would end within the warm-up; endless loops keep all 200 tweens
        // running.
        engine::Tweens::MoveX(go->transform(), 5.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    for (int i = 0; i < 100; ++i) {
        auto* w = world.CreateGameObject("waiter")->AddComponent<Waiter>();
        w->StartSequence(w->Loop());
    }
    // 120 ticks are two seconds of game time, which keeps first-use allocations out of the count
    // below.
    for (int i = 0; i < 120; ++i)
        world.Tick(1.0 / 60.0);

    uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        world.Tick(1.0 / 60.0);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) /
                                         static_cast<double>(state.iterations());
    // The world is a local, so the global pointer to it must be cleared before it dies.
    engine::World::SetCurrent(nullptr);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

} // namespace
