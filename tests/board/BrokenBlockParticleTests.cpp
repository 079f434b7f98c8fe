// The break effect of a cell, as the game builds it: its shards bounce on the line below the
// board and then fall on out of view, fading away within their life; none rests there.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/Board.h"
#include "board/GridElement.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleBurst.h"
#include "scenes/GameData.h"
#include "support/TestWorld.h"

namespace {

TEST(BrokenBlockParticleTest, ShardsLeaveTheFloorLineAndFadeWithinTheirLife) {
    test::TestWorld t;
    auto* board = t.world.CreateGameObject("Board")->AddComponent<Orvo::Board>();
    board->m_GridElementPrefab = &Orvo::app::GameData::Get().cellPrefab;
    t.Step();
    board->Configure(nullptr);
    t.Step(10);
    // Cells of the bottom row: their shards reach the floor soonest.
    for (int x = 0; x < 8; ++x)
        board->GetElement(x, 0)->Break(nullptr);
    t.Step();
    std::vector<engine::ParticleBurst*> bursts;
    for (const auto& go : t.world.objects())
        if (auto* b = go->GetComponent<engine::ParticleBurst>(); b && b->isPlaying())
            bursts.push_back(b);
    ASSERT_EQ(bursts.size(), 8u);
    const float floorY = bursts.front()->floorY;
    const float maxLife = bursts.front()->lifetime * 1.25f;

    int hits = 0;
    for (auto* b : bursts)
        b->onCollision = [&hits] { ++hits; };
    // Frames in a row each shard has been seen, visible, on the floor line. Shards are told
    // apart by their place among the live ones, so a burst whose count changed starts over.
    std::vector<std::vector<int>> onFloor(bursts.size());
    std::vector<int> alive(bursts.size(), -1);
    int longestRest = 0;
    float latestVisible = 0.0f;
    // Shards keep their full colour until 45 % of their life (each lives 0.75 to 1.25 times
    // the burst's lifetime), and fade from then on.
    const float minLife = bursts.front()->lifetime * 0.75f;
    float faintestEarly = 1.0f, brightestLate = 0.0f;
    for (int frame = 1; frame <= static_cast<int>(maxLife * 60.0f) + 2; ++frame) {
        t.Step();
        for (size_t i = 0; i < bursts.size(); ++i) {
            if (bursts[i]->aliveCount() != alive[i]) {
                alive[i] = bursts[i]->aliveCount();
                onFloor[i].assign(static_cast<size_t>(alive[i]), 0);
            }
            size_t k = 0;
            bursts[i]->ForEachParticle([&](engine::Vec3 at, engine::Vec2, float, engine::Color c) {
                const float seconds = static_cast<float>(frame) / 60.0f;
                if (c.a > 0.05f)
                    latestVisible = seconds;
                const float alpha = c.a / bursts[i]->color.a;
                // Shards were emitted a frame before the first one counted here.
                if (seconds + 1.0f / 60.0f < 0.45f * minLife)
                    faintestEarly = std::min(faintestEarly, alpha);
                if (seconds > 0.6f * maxLife)
                    brightestLate = std::max(brightestLate, alpha);
                const bool resting = c.a > 0.2f && at.y <= floorY + 0.05f && at.y >= floorY - 0.3f;
                int& run = onFloor[i][k++];
                run = resting ? run + 1 : 0;
                longestRest = std::max(longestRest, run);
            });
        }
    }
    EXPECT_GT(hits, 0) << "shards still hit the floor line (the collision sound)";
    EXPECT_LE(longestRest, 12) << "frames (of 1/60 s) a visible shard lay on the floor line";
    EXPECT_LT(latestVisible, maxLife) << "every shard has faded before its life ends";
    EXPECT_FLOAT_EQ(faintestEarly, 1.0f) << "no shard fades before 45 % of its life";
    EXPECT_LT(brightestLate, 0.75f) << "past 60 % of the longest life every shard is fading";
    for (auto* b : bursts)
        EXPECT_FALSE(b->isPlaying());
}

} // namespace
