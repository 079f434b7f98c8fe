// The rules that run on every drag move and after every placement: the evaluation of a drag
// move over a half-full board, and the fit test of the three offered blocks.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/prefs/MemoryPrefsStore.h"
#include "scenes/GameData.h"
#include "scenes/Scenes.h"

namespace {

using namespace Orvo;

// The real play scene, past start-up, with a half-full board and a tray that fits.
struct Scene {
    engine::MemoryPrefsStore prefs;
    engine::World world;
    Scene() {
        engine::Log::SetEcho(false);
        engine::World::SetCurrent(&world);
        engine::PrefsStore::SetCurrent(&prefs);
        prefs.SetInt("prefs_shown_tutorial", 1);
        engine::Random::Seed(11);
        app::RegisterScenes(world);
        world.LoadSceneNow("GamePlay");
        for (int i = 0; i < 900 && GameManager::Instance()->state() != GameState::Playing; ++i)
            world.Tick(1.0 / 60.0);
        Board* board = GameManager::Instance()->board();
        const auto* records = GameManager::Instance()->gridElementTypeConfigures();
        // A checkerboard of filled cells leaves every line open: half full, nothing breaks.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if ((x + y) % 2 == 0 && y < 6)
                    board->GetElement(x, y)->FillWithData(
                        records->GetDataByType(GridElementType::Red));
        for (int x = 0; x < 8; ++x)
            board->GetElement(x, 6)->FillWithData(records->GetDataByType(GridElementType::Blue));
        GameManager::Instance()->spawner()->ChangeBlock(0, "Block_11_4", GridElementType::Green);
    }
    ~Scene() {
        engine::PrefsStore::SetCurrent(nullptr);
        engine::World::SetCurrent(nullptr);
    }
};

void BM_HandleMovingBlock(benchmark::State& state) {
    Scene scene;
    GameManager* gm = GameManager::Instance();
    Block* block = gm->spawner()->GetBlock(0);
    // Over row 7: four free cells that complete nothing... and row 6 full above none.
    engine::Vec3 cell = gm->board()->GetElement(2, 7)->transform().position();
    engine::Vec3 offset = block->elements().front()->localPosition;
    block->transform().SetPosition(cell - offset);
    engine::Vec3 finger = cell - offset - engine::Vec3{0, Block::LIFT, 0};
    gm->HandleMovingBlock(*block, finger);
    uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        gm->HandleMovingBlock(*block, finger);
    state.counters["allocs_per_move"] = static_cast<double>(bench::AllocationCount() - before) /
                                        static_cast<double>(state.iterations());
}
BENCHMARK(BM_HandleMovingBlock);

void BM_CheckThreeBlocks(benchmark::State& state) {
    Scene scene;
    GameManager* gm = GameManager::Instance();
    Board* board = gm->board();
    for (auto _ : state)
        for (int i = 0; i < 3; ++i)
            if (Block* b = gm->spawner()->GetBlock(i))
                benchmark::DoNotOptimize(board->CheckIfAvailableForBlock(*b));
}
BENCHMARK(BM_CheckThreeBlocks);

} // namespace

BENCHMARK_MAIN();
