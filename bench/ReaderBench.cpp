// The page's reader in steady play: the mirror read and told after every frame of autoplay, as
// the page does when every frame changes something, with a sink that keeps nothing. Its CPU
// time on top of the frame and its heap allocations once warmed up.
#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCounter.h"
#include "harness/AutoPlayer.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "reader/ReaderMirror.h"
#include "scenes/Scenes.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts what it is told, as a page's DOM would take it.
struct CountingSink final : Orvo::reader::ReaderSink {
    void Captions(std::string_view, std::string_view) override { ++calls; }
    void Layout(int, int, Orvo::reader::Box, std::span<const Orvo::reader::Box>) override {
        ++calls;
    }
    void BoardShown(bool) override { ++calls; }
    void Cell(int, std::string_view label) override { calls += label.empty() ? 0 : 1; }
    void Slot(int, std::string_view, bool, bool) override { ++calls; }
    void Scores(std::string_view) override { ++calls; }
    void Button(int, std::string_view, Orvo::reader::Box, int) override { ++calls; }
    void ButtonCount(int) override { ++calls; }
    void Text(int, std::string_view) override { ++calls; }
    void TextCount(int) override { ++calls; }
    void Announce(std::string_view) override { ++calls; }
    uint64_t calls = 0;
};

void BM_ReaderInSteadyPlay(benchmark::State& state) {
    engine::Log::SetEcho(false);
    engine::MemoryPrefsStore prefs;
    engine::World world;
    engine::World::SetCurrent(&world);
    engine::PrefsStore::SetCurrent(&prefs);
    prefs.SetInt("prefs_shown_tutorial", 1);
    engine::Random::Seed(5);
    engine::SoundBank::LoadAll();
    engine::InputSystem input;
    world.AddFrameSystem(&input);
    Orvo::app::RegisterScenes(world);
    world.LoadSceneNow("GamePlay");
    Orvo::app::AutoPlayer bot(input);
    CountingSink sink;
    Orvo::reader::ReaderMirror mirror(world, input, sink);
    int64_t frame = 0;
    double readerSeconds = 0.0;
    const auto step = [&] {
        bot.BeforeFrame(frame);
        mirror.BeforeFrame(frame++);
        world.Tick(1.0 / 60.0);
        const auto start = Clock::now();
        mirror.AfterFrame();
        mirror.Publish();
        readerSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    };
    // Five minutes of warm-up, the first lost game among them.
    for (int i = 0; i < 18000; ++i)
        step();
    uint64_t allocations = 0;
    constexpr int FRAMES = 36000;
    for (auto _ : state) {
        readerSeconds = 0.0;
        const uint64_t before = bench::AllocationCount();
        for (int i = 0; i < FRAMES; ++i)
            step();
        allocations = bench::AllocationCount() - before;
    }
    state.counters["reader_us_per_frame"] = readerSeconds * 1e6 / FRAMES;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / FRAMES;
    state.counters["sink_calls_per_frame"] = static_cast<double>(sink.calls) / (FRAMES + 18000);
    world.RemoveFrameSystem(&input);
    engine::PrefsStore::SetCurrent(nullptr);
    engine::World::SetCurrent(nullptr);
}
BENCHMARK(BM_ReaderInSteadyPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
