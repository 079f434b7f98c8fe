// The whole game in steady play: the CPU time of one frame of autoplay (mean and 99th
// percentile), its heap allocations once warmed up, the in-process start-up to the first
// drawn frame, and one draw of a full board, tray and UI with the software renderer and with
// no pixels filled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "harness/AutoPlayer.h"
#include "platform/audio/SoundBank.h"
#include "platform/backend/headless/SoftwareTarget.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/InputActions.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "platform/render/DrawPass.h"
#include "platform/render/NullRenderer.h"
#include "platform/text/Locale.h"
#include "scenes/GameData.h"
#include "scenes/Scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAME = 1.0 / 60.0;

// The play scene with the bot, past start-up.
struct Game {
    engine::MemoryPrefsStore prefs;
    engine::World world;
    engine::InputSystem input;
    // Built from input, which must therefore stay declared above it: members are constructed in
    // declaration order.
    Orvo::app::AutoPlayer bot{input};
    // Runs on through warm-up and measurement, so the bot sees one unbroken frame count from 0.
    int64_t frame = 0;

    // `language`: the code of the language to play in (English when none).
    explicit Game(const char* language = nullptr) {
        engine::Log::SetEcho(false);
        if (language)
            engine::Locale::Use({language});
        engine::World::SetCurrent(&world);
        engine::PrefsStore::SetCurrent(&prefs);
        prefs.SetInt("prefs_shown_tutorial", 1);
        engine::Random::Seed(5);
        engine::SoundBank::LoadAll();
        world.AddFrameSystem(&input);
        Orvo::app::RegisterScenes(world);
        world.LoadSceneNow("GamePlay");
    }
    ~Game() {
        world.RemoveFrameSystem(&input);
        engine::PrefsStore::SetCurrent(nullptr);
        engine::World::SetCurrent(nullptr);
        engine::Locale::Reset();
    }
    void Step() {
        bot.BeforeFrame(frame++);
        world.Tick(FRAME);
    }
};

void SteadyPlay(benchmark::State& state, const char* language) {
    Game game(language);
    // Five minutes of warm-up: pools and caches filled, the first trays, the first lost game.
    for (int i = 0; i < 18000; ++i)
        game.Step();
    std::vector<double> micros;
    micros.reserve(36000);
    uint64_t allocations = 0;
    for (auto _ : state) {
        micros.clear();
        const uint64_t before = bench::AllocationCount();
        for (int i = 0; i < 36000; ++i) { // ten minutes of play
            auto start = Clock::now();
            game.Step();
            micros.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
        allocations = bench::AllocationCount() - before;
    }
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double m : micros)
        sum += m;
    state.counters["mean_us"] = sum / static_cast<double>(micros.size());
    state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(micros.size());
}
void BM_SteadyPlayFrame(benchmark::State& state) {
    SteadyPlay(state, nullptr);
}
BENCHMARK(BM_SteadyPlayFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keys playing, the focus ring up: every half second a block is picked (by its number or by
// Tab), moved, and dropped or put back, and Enter replays a lost game from its ring; the CPU
// time of a frame and its heap allocations once warmed up.
void BM_KeysPlayFrame(benchmark::State& state) {
    Game game;
    const engine::Key cycle[] = {engine::Key::Digit1, engine::Key::Left,   engine::Key::Down,
                                 engine::Key::Enter,  engine::Key::Tab,    engine::Key::Right,
                                 engine::Key::Up,     engine::Key::Space,  engine::Key::Digit3,
                                 engine::Key::Escape, engine::Key::Digit2, engine::Key::Enter};
    int64_t frame = 0;
    auto step = [&] {
        if (frame % 5 == 0)
            game.input.KeyPressed(cycle[(frame / 5) % std::size(cycle)]);
        ++frame;
        game.world.Tick(FRAME);
    };
    for (int i = 0; i < 18000; ++i)
        step();
    uint64_t allocations = 0;
    double sum = 0.0;
    constexpr int FRAMES = 18000; // five minutes of play
    for (auto _ : state) {
        const uint64_t before = bench::AllocationCount();
        for (int i = 0; i < FRAMES; ++i) {
            auto start = Clock::now();
            step();
            sum += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        }
        allocations = bench::AllocationCount() - before;
    }
    state.counters["mean_us"] = sum / FRAMES;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / FRAMES;
    state.counters["placed"] = Orvo::GameManager::Instance()->placedBlockCount();
}
BENCHMARK(BM_KeysPlayFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same in Arabic: every label shaped from right to left, the UI mirrored.
void BM_SteadyPlayFrameArabic(benchmark::State& state) {
    SteadyPlay(state, "ar");
}
BENCHMARK(BM_SteadyPlayFrameArabic)->Iterations(1)->Unit(benchmark::kMillisecond);

// Headless start-up in process: from an empty process state (no world, no designer data, no
// sprites, no sounds) to the first frame of the start-up scene drawn with the software
// renderer. It leaves out what happens before main (loading the binary and its libraries)
// and the window.
void BM_SceneLoadToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto start = Clock::now();
        {
            engine::MemoryPrefsStore prefs;
            engine::World world;
            engine::World::SetCurrent(&world);
            engine::PrefsStore::SetCurrent(&prefs);
            engine::SoundBank::StartLoading(false);
            Orvo::app::RegisterScenes(world);
            world.LoadSceneNow(Orvo::app::STARTUP_SCENE);
            world.Tick(FRAME);
            engine::SoftwareTarget target(720, 1280);
            engine::DrawPass pass;
            pass.Draw(world, target.renderer());
            state.counters["first_frame_ms"] =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            engine::PrefsStore::SetCurrent(nullptr);
            engine::World::SetCurrent(nullptr);
        }
    }
}
BENCHMARK(BM_SceneLoadToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The play screen with every cell filled.
void FillBoard(Game& game) {
    for (int i = 0; i < 900 && Orvo::GameManager::Instance()->state() != Orvo::GameState::Playing;
         ++i)
        game.Step();
    Orvo::Board* board = Orvo::GameManager::Instance()->board();
    const auto& records = Orvo::app::GameData::Get().colors;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            board->GetElement(x, y)->FillWithData(
                records.GetDataByType(static_cast<Orvo::GridElementType>(1 + (x + y) % 6)));
}

void BM_DrawFullBoard(benchmark::State& state) {
    Game game;
    FillBoard(game);
    engine::SoftwareTarget target(engine::Screen::width(), engine::Screen::height());
    engine::DrawPass pass;
    pass.Draw(game.world, target.renderer()); // textures and glyphs made once
    for (auto _ : state)
        pass.Draw(game.world, target.renderer());
}
BENCHMARK(BM_DrawFullBoard)->Unit(benchmark::kMillisecond);

// The draw pass's own work on the same screen, with a renderer that fills no pixel: the walk
// over the world, the ordering and the draw calls, and the heap allocations it makes.
void BM_DrawPassWalk(benchmark::State& state) {
    Game game;
    FillBoard(game);
    engine::NullRenderer renderer({static_cast<float>(engine::Screen::width()),
                                   static_cast<float>(engine::Screen::height())});
    engine::DrawPass pass;
    pass.Draw(game.world, renderer);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        pass.Draw(game.world, renderer);
    state.counters["allocs_per_draw"] = static_cast<double>(bench::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawPassWalk)->Unit(benchmark::kMicrosecond);

} // namespace
