// Singleton look-up, duplicates, and the release of a destroyed game behaviour's fields.
#include <gtest/gtest.h>

#include <functional>

#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "foundation/Singleton.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"
#include "support/TestWorld.h"

namespace {

using Orvo::SoundManager;

struct SingletonTest : ::testing::Test {
    test::TestWorld t;
};

TEST_F(SingletonTest, LookUpCreatesOneNamedSurvivingObject) {
    // Asking whether an instance exists must not create one, unlike Instance() on the next line.
    EXPECT_FALSE(SoundManager::s_InstanceExists());
    SoundManager* first = SoundManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Orvo.SoundManager (Singleton)");
    EXPECT_TRUE(first->gameObject().dontDestroyOnLoad());
    EXPECT_EQ(SoundManager::Instance(), first);
    // Counts over the whole world, since equal pointers from Instance() would not reveal a spare
    // copy on some other object.
    int count = 0;
    for (const auto& go : t.world.objects())
        count += go->GetComponent<SoundManager>() ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(SingletonTest, SecondObjectDestroysItself) {
    auto* a = t.world.CreateGameObject("a")->AddComponent<SoundManager>();
    auto* bObject = t.world.CreateGameObject("b");
    bObject->AddComponent<SoundManager>();
    // A Ref compares equal to null once its object is destroyed, so it can be tested after the
    // step, when the raw pointer may no longer be used.
    engine::Ref<engine::GameObject> b(bObject);
    t.Step();
    EXPECT_TRUE(b == nullptr);
    EXPECT_EQ(SoundManager::Instance(), a);
}

TEST_F(SingletonTest, LookUpBeforeCreationStepFindsTheSceneObject) {
    // Between BeginBuild and EndBuild the component exists but its Awake is held back, so the
    // look-up has to find it in the scene. When its Awake does run, it must recognise itself as
    // the instance and not destroy itself as a duplicate.
    t.world.BeginBuild();
    auto* placed = t.world.CreateGameObject("placed")->AddComponent<SoundManager>();
    EXPECT_EQ(SoundManager::Instance(), placed) << "found although its Awake has not run";
    t.world.EndBuild();
    t.Step();
    EXPECT_EQ(SoundManager::Instance(), placed) << "its own creation step keeps it";
    EXPECT_FALSE(placed->IsDestroyRequested());
}

TEST_F(SingletonTest, LookUpAfterDestructionCreatesAFreshInstance) {
    SoundManager* first = SoundManager::Instance();
    t.world.Destroy(&first->gameObject());
    t.Step();
    EXPECT_FALSE(SoundManager::s_InstanceExists());
    // Only checked against null: the old pointer is dead, and a new object could even be given the
    // same address.
    EXPECT_NE(SoundManager::Instance(), nullptr);
}

// Reads what the game behaviours of an object still hold once their own destruction steps
// have run: the components of one object are destroyed in the order they were added, so a
// probe added last sees the others released.
class ReleaseProbe : public engine::Behaviour {
public:
    // Must be set before the object is destroyed, because calling an empty std::function throws.
    std::function<void()> onDestroy;
    void OnDestroy() override { onDestroy(); }
};

TEST_F(SingletonTest, DestroyedGameBehavioursReleaseReferencesListsAndMapsButKeepNumbers) {
    test::GameFixture game(t);
    Orvo::Board* board = game.board;
    Orvo::BlockSpawner* spawner = game.spawner;
    // A cell and a count are put in first, and the checks below confirm that there is something to
    // release; otherwise an empty result afterwards would prove nothing.
    game.Fill(2, 3, Orvo::GridElementType::Red);
    board->typeCountDictionary()[Orvo::GridElementType::Red] = 1;
    ASSERT_NE(board->GetElement(2, 3), nullptr);
    ASSERT_EQ(spawner->m_SpawningPositions.size(), 3u);
    ASSERT_FALSE(spawner->blockRules().empty());
    const int32_t spawned = spawner->spawnedCount();

    // Each default is a failing value, so a probe that never runs fails the test as well.
    struct Seen {
        bool cellsGone = false, countsEmpty = false, containerNone = false;
        bool slotsEmpty = false, rulesEmpty = false, trayNone = false;
        int32_t spawned = -1;
    } seen;
    // Added after the fixture has built the board, so this probe is destroyed after it. The
    // findings are copied into seen while the board can still be read, as its pointer must not be
    // used once the step is over.
    board->gameObject().AddComponent<ReleaseProbe>()->onDestroy = [&] {
        seen.cellsGone = board->GetElement(2, 3) == nullptr;
        seen.countsEmpty = board->typeCountDictionary().empty();
        seen.containerNone = board->m_Container == nullptr;
    };
    spawner->gameObject().AddComponent<ReleaseProbe>()->onDestroy = [&] {
        seen.slotsEmpty = spawner->m_SpawningPositions.empty();
        seen.rulesEmpty = spawner->blockRules().empty();
        seen.trayNone = !spawner->GetBlock(0) && !spawner->GetBlock(1) && !spawner->GetBlock(2);
        seen.spawned = spawner->spawnedCount();
    };
    // Both requests are carried out by the one step that follows, and the probes run within it.
    t.world.Destroy(&board->gameObject());
    t.world.Destroy(&spawner->gameObject());
    t.Step();
    EXPECT_TRUE(seen.cellsGone);
    EXPECT_TRUE(seen.countsEmpty);
    EXPECT_TRUE(seen.containerNone);
    EXPECT_TRUE(seen.slotsEmpty);
    EXPECT_TRUE(seen.rulesEmpty);
    EXPECT_TRUE(seen.trayNone);
    EXPECT_EQ(seen.spawned, spawned) << "whole-number fields keep their values";
}

} // namespace
