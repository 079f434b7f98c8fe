// Singleton look-up, duplicates, and the release of a destroyed behaviour's fields.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "foundation/BaseBehaviour.h"
#include "foundation/Singleton.h"
#include "sound/SoundManager.h"
#include "support/TestWorld.h"

namespace {

using Orvo::SoundManager;

struct SingletonTest : ::testing::Test {
    test::TestWorld t;
};

TEST_F(SingletonTest, LookUpCreatesOneNamedSurvivingObject) {
    // This query doesn't create the object, so it must come before the first call to Instance(),
    // which does.
    EXPECT_FALSE(SoundManager::s_InstanceExists());
    SoundManager* first = SoundManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "Orvo.SoundManager (Singleton)");
    EXPECT_TRUE(first->gameObject().dontDestroyOnLoad());
    EXPECT_EQ(SoundManager::Instance(), first);
    int count = 0;
    for (const auto& go : t.world.objects())
        count += go->GetComponent<SoundManager>() ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(SingletonTest, SecondObjectDestroysItself) {
    auto* a = t.world.CreateGameObject("a")->AddComponent<SoundManager>();
    auto* bObject = t.world.CreateGameObject("b");
    bObject->AddComponent<SoundManager>();
    // The reference becomes null once its object is destroyed, whereas the raw pointer would
    // dangle after the step.
    engine::Ref<engine::GameObject> b(bObject);
    t.Step();
    EXPECT_TRUE(b == nullptr);
    EXPECT_EQ(SoundManager::Instance(), a);
}

TEST_F(SingletonTest, LookUpBeforeCreationStepFindsTheSceneObject) {
    // Between BeginBuild and EndBuild the Awake calls are held back, so the look-up has to search
    // the world for the component, as none has registered itself yet.
    t.world.BeginBuild();
    auto* placed = t.world.CreateGameObject("placed")->AddComponent<SoundManager>();
    EXPECT_EQ(SoundManager::Instance(), placed) << "found although its Awake has not run";
    t.world.EndBuild();
    t.Step();
    // When its Awake finally runs, the object meets itself as the known instance and must not take
    // itself for a duplicate and be destroyed.
    EXPECT_EQ(SoundManager::Instance(), placed) << "its own creation step keeps it";
    EXPECT_FALSE(placed->IsDestroyRequested());
}

TEST_F(SingletonTest, LookUpAfterDestructionCreatesAFreshInstance) {
    SoundManager* first = SoundManager::Instance();
    t.world.Destroy(&first->gameObject());
    t.Step();
    EXPECT_FALSE(SoundManager::s_InstanceExists());
    // Only checked for null: the first object is gone, and a new one could be given the same
    // address, so comparing the pointers would prove nothing.
    EXPECT_NE(SoundManager::Instance(), nullptr);
}

// A copy of the holder's state taken during its destruction, kept outside the holder because the
// holder no longer exists when the test checks it.
struct Released {
    bool listEmpty = false, mapEmpty = false, referenceNone = false, textEmpty = false;
    int number = 0;
};
Released g_Released;

class Holder : public BaseBehaviour {
public:
    std::vector<int> list{1, 2, 3};
    std::map<std::string, int> map{{"a", 1}};
    engine::Ref<engine::GameObject> reference;
    std::string text = "kept until release";
    int number = 7;

    void OnDestroy() override {
        // The base call runs first because it is what triggers ReleaseFields; a snapshot taken
        // before it would still show the full fields.
        BaseBehaviour::OnDestroy();
        g_Released = {list.empty(), map.empty(), reference == nullptr, text.empty(), number};
    }

protected:
    // Leaves out the number, which therefore still reads 7 in the snapshot.
    void ReleaseFields() override {
        list.clear();
        map.clear();
        reference.Reset();
        text.clear();
    }
};

TEST_F(SingletonTest, DestroyedBehaviourReleasesListsMapsAndReferences) {
    auto* go = t.world.CreateGameObject("holder");
    auto* h = go->AddComponent<Holder>();
    // The other object stays alive, so a null reference in the snapshot comes from the release and
    // not from its target being destroyed.
    h->reference = t.world.CreateGameObject("other");
    t.world.Destroy(go);
    t.Step();
    EXPECT_TRUE(g_Released.listEmpty);
    EXPECT_TRUE(g_Released.mapEmpty);
    EXPECT_TRUE(g_Released.referenceNone);
    EXPECT_TRUE(g_Released.textEmpty);
    EXPECT_EQ(g_Released.number, 7) << "primitive fields keep their values";
}

} // namespace
