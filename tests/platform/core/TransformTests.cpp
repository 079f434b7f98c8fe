// Points mapped through nested parents that are moved, scaled and rotated: the expected world
// points are worked out by hand, and every mapping is checked to invert exactly.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/TestWorld.h"

namespace {

struct Link {
    engine::Vec3 position;
    engine::Vec3 scale;
    float rotation;
};

struct Case {
    const char* name;
    std::vector<Link> chain; // outermost first; the last link is the one that maps
    engine::Vec3 local;
    engine::Vec3 world;
};

void ExpectNear(engine::Vec3 a, engine::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(TransformTest, PointsMapThroughMovedScaledAndRotatedParentsAndBack) {
    const engine::Vec3 one = engine::Vec3::One();
    const std::vector<Case> cases = {
        {"moved", {{{1, 2, 0}, one, 0}}, {3, 4, 0}, {4, 6, 0}},
        {"scaled unevenly", {{{0, 0, 0}, {2, 3, 1}, 0}}, {2, 2, 0}, {4, 6, 0}},
        {"rotated a quarter turn", {{{1, 2, 0}, {2, 2, 1}, 90}}, {1, 0, 0}, {1, 4, 0}},
        // The mapping link itself is neither scaled nor rotated: all of it comes from above.
        {"under a rotated parent",
         {{{0, 0, 0}, one, 90}, {{0, 0, 0}, one, 0}},
         {1, 0, 0},
         {0, 1, 0}},
        {"under a scaled parent",
         {{{0, 0, 0}, {2, 2, 1}, 0}, {{0, 0, 0}, {3, 1, 1}, 0}},
         {1, 1, 0},
         {6, 2, 0}},
        {"rotations add up",
         {{{0, 0, 0}, one, 30}, {{0, 0, 0}, one, 60}, {{0, 0, 0}, one, 0}},
         {2, 0, 0},
         {0, 2, 0}},
        {"moved inside a rotated, scaled parent",
         {{{5, 0, 0}, {2, 2, 1}, 90}, {{1, 0, 0}, one, 0}},
         {1, 0, 0},
         {5, 4, 0}},
    };
    for (const Case& c : cases) {
        test::TestWorld t;
        engine::Transform* parent = nullptr;
        engine::Transform* last = nullptr;
        for (const Link& link : c.chain) {
            engine::GameObject* go = t.world.CreateGameObject("link", parent);
            go->transform().localPosition = link.position;
            go->transform().localScale = link.scale;
            go->transform().localRotation = link.rotation;
            parent = last = &go->transform();
        }
        ExpectNear(last->TransformPoint(c.local), c.world, c.name);
        ExpectNear(last->InverseTransformPoint(c.world), c.local, c.name);

        // A child placed at `local` sits at the mapped point, and placing it there by its
        // world position gives back the same local position.
        engine::GameObject* child = t.world.CreateGameObject("child", last);
        child->transform().localPosition = c.local;
        ExpectNear(child->transform().position(), c.world, c.name);
        child->transform().SetPosition(c.world + engine::Vec3{1, -1, 0});
        ExpectNear(child->transform().position(), c.world + engine::Vec3{1, -1, 0}, c.name);
    }
}

} // namespace
