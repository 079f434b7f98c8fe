// The 2D point hit test over box colliders: bounds, world scale and the overlap rule.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/Physics2D.h"
#include "support/TestWorld.h"

namespace {

using engine::BoxCollider2D;
using engine::Physics2D;
using engine::Vec2;

struct Physics2DTest : ::testing::Test {
    // The tag also names the object, and pos is local, so a parent's position and scale act on it
    // before the box is tested.
    BoxCollider2D* Box(const char* tag, Vec2 pos, Vec2 size, engine::Transform* parent = nullptr) {
        engine::GameObject* go = t.world.CreateGameObject(tag, parent);
        go->SetTag(tag);
        go->transform().localPosition = {pos.x, pos.y, 0};
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = size;
        return box;
    }
    // A null hit is turned into the word none, so that a miss can be compared as a string just
    // like a tag.
    const char* TagAt(Vec2 p) {
        BoxCollider2D* hit = Physics2D::OverlapPoint(p);
        return hit ? hit->gameObject().tag().c_str() : "none";
    }
    test::TestWorld t;
};

TEST_F(Physics2DTest, PointInsideOrOutsideTheBox) {
    // Half extents of 1 and 0.5 make the box span x 1 to 3 and y 2.5 to 3.5; each miss below is
    // 0.1 past one edge.
    Box("Cell", {2, 3}, {2, 1});
    EXPECT_STREQ(TagAt({2, 3}), "Cell");
    EXPECT_STREQ(TagAt({2.9f, 3.4f}), "Cell");
    EXPECT_STREQ(TagAt({3.1f, 3}), "none");
    EXPECT_STREQ(TagAt({2, 3.6f}), "none");
}

TEST_F(Physics2DTest, ParentScaleAppliesToSizeOffsetAndPosition) {
    engine::GameObject* parent = t.world.CreateGameObject("Board");
    parent->transform().localPosition = {10, 0, 0};
    parent->transform().localScale = {2, -2, 1};
    BoxCollider2D* box = Box("Cell", {1, 0}, {1, 1}, &parent->transform());
    box->offset = {0.5f, 0};
    // Centre at 10 + 2 * 1 + 2 * 0.5 = 13, half extent 1; a negative scale still has area.
    EXPECT_STREQ(TagAt({12.1f, 0.9f}), "Cell");
    EXPECT_STREQ(TagAt({13.9f, -0.9f}), "Cell");
    // The box spans x 12 to 14, so these two points miss it by 0.1 on either side.
    EXPECT_STREQ(TagAt({14.1f, 0}), "none");
    EXPECT_STREQ(TagAt({11.9f, 0}), "none");
}

TEST_F(Physics2DTest, LastCreatedActiveEnabledColliderWins) {
    Box("Cell", {0, 0}, {4, 4});
    // The piece covers 0 to 2 on both axes, inside the cell's -2 to 2, so {1, 1} lies in both
    // boxes and {-1, -1} in the cell alone.
    BoxCollider2D* piece = Box("Piece", {1, 1}, {2, 2});
    EXPECT_STREQ(TagAt({1, 1}), "Piece");
    EXPECT_STREQ(TagAt({-1, -1}), "Cell");
    piece->SetEnabled(false);
    EXPECT_STREQ(TagAt({1, 1}), "Cell");
    // Enabled again first, so that the inactive object alone takes the piece out.
    piece->SetEnabled(true);
    piece->gameObject().SetActive(false);
    EXPECT_STREQ(TagAt({1, 1}), "Cell");
}

} // namespace
