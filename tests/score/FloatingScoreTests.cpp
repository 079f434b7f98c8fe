// The floating "+ N": hidden for half a second, rising 1.5 units, back in the pool at 2.1 s.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/TextMesh.h"
#include "scenes/GameData.h"
#include "score/FloatingScore.h"
#include "support/TestWorld.h"

namespace {

using Orvo::FloatingScore;

// Plays two floating texts out of the shared pool through their timeline in sixtieths of a second.
// Spawn places a pooled copy and Show starts it, and the checks then follow the total of frames
// stepped since that call.
FloatingScore* Spawn(engine::Vec3 at) {
    const engine::Prefab& prefab = Orvo::app::GameData::Get().scorePrefab;
    return engine::ObjectPool::Spawn(prefab, at, nullptr)->GetComponent<FloatingScore>();
}

TEST(FloatingScoreTest, TimelineAndReturnToThePool) {
    test::TestWorld t;
    t.Step();
    FloatingScore* a = Spawn({1.0f, 2.0f, 0.0f});
    engine::Ref<engine::GameObject> aObject(&a->gameObject());
    a->Show(30, Orvo::GridElementType::Red);
    EXPECT_EQ(a->m_ScoreText->text, "+ 30");
    t.Step(29); // 0.483 s
    EXPECT_FLOAT_EQ(a->transform().localScale.x, 0.0f) << "nothing shows in the first 0.5 s";
    t.Step(31); // 1.0 s
    EXPECT_GT(a->transform().localScale.x, 0.5f);

    // Spawned 60 frames after the first, so it is only at 67 frames, about 1.12 s, when the first
    // one has finished.
    FloatingScore* b = Spawn({-1.0f, 0.0f, 0.0f});
    b->Show(60, Orvo::GridElementType::Blue);
    EXPECT_NE(a, b) << "a second text while the first still rises";
    t.Step(60); // 2.0 s
    EXPECT_TRUE(aObject->activeSelf());
    EXPECT_NEAR(a->transform().position().y, 2.0f + 1.5f, 0.05f);
    // 29 + 31 + 60 + 7 = 127 frames, about 2.12 s, just past the end.
    t.Step(7); // past 2.1 s
    EXPECT_FALSE(aObject->activeSelf()) << "returned to the pool";
    // Text and alpha must be reset, since a later Spawn may hand out this same copy.
    EXPECT_EQ(a->m_ScoreText->text, "");
    EXPECT_FLOAT_EQ(a->m_ScoreText->color.a, 1.0f);
    EXPECT_TRUE(b->gameObject().activeSelf());
}

} // namespace
