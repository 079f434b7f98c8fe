// The block piece: the cell offsets it learns from its elements (once per instance), its
// speeds while lifted, dragged and released, the snap home, and the landing callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/Block.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/pool/ObjectPool.h"
#include "platform/pool/Prefab.h"
#include "platform/render/SpriteRenderer.h"
#include "scenes/GameData.h"
#include "support/GameFixture.h"
#include "support/TestWorld.h"

namespace {

using engine::Vec3;
using Orvo::Block;
using Orvo::GridCoordinate;

// A template with one element per position, and a child without a renderer before them.
engine::Prefab Template(std::vector<engine::Vec2> positions) {
    engine::Prefab prefab;
    prefab.name = "Test_Block";
    // The lambda copies the positions, because the build runs when the prefab is instantiated,
    // after this function has returned.
    prefab.build = [positions](engine::World& world, engine::Transform* parent) {
        engine::GameObject* root = world.CreateGameObject("Test_Block", parent);
        root->AddComponent<Block>();
        // Stands first and far off at (5, 5), so offsets measured from the first child instead of
        // the first child with a renderer would come out wrong.
        world.CreateGameObject("Shadow", &root->transform())->transform().localPosition = {5, 5, 0};
        for (engine::Vec2 p : positions) {
            engine::GameObject* e = world.CreateGameObject("Element", &root->transform());
            e->transform().localPosition = {p.x, p.y, 0.0f};
            e->transform().localScale = {0.3f, 0.3f, 0.3f};
            e->AddComponent<engine::SpriteRenderer>();
        }
        return root;
    };
    return prefab;
}

struct BlockTest : ::testing::Test {
    BlockTest() {
        t.Step(); // the first frame has no duration
    }
    // Keeps the template in the fixture, so that a test can despawn the block and spawn from the
    // same prefab again.
    Block& Make(std::vector<engine::Vec2> positions = {{0, 0}, {1, 0}}) {
        prefab = Template(std::move(positions));
        Block* block = engine::ObjectPool::Spawn(prefab, {}, nullptr)->GetComponent<Block>();
        block->Configure();
        return *block;
    }
    // Gives the straight-line distance between the start and the end of the frames, not the length
    // of the path. A frame lasts 1/60 s at normal time scale, so 60 units a second shows as 1.0
    // per frame.
    float Moved(Block& block, int frames = 1) {
        Vec3 before = block.transform().position();
        t.Step(frames);
        return Vec3::Distance(before, block.transform().position());
    }

    test::TestWorld t;
    engine::Prefab prefab;
};

struct OffsetCase {
    const char* name;
    std::vector<engine::Vec2> positions;
    std::vector<GridCoordinate> offsets;
};

TEST_F(BlockTest, OffsetsAreTruncatedDifferencesFromTheFirstElement) {
    // Truncation goes toward zero on both sides: 0.9999 gives 0, -0.9999 gives 0 and -1.9999 gives
    // -1, where rounding down would give -1 and -2. In the centred case 0.5 - (-0.5) = 1, so the
    // half offsets cancel out.
    const std::vector<OffsetCase> cases = {
        {"corner", {{0, 0}, {1, 0}, {0, -1}}, {{0, 0}, {1, 0}, {0, -1}}},
        {"centred on the origin",
         {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}},
         {{0, 0}, {1, 0}, {0, -1}}},
        {"just short of a unit", {{0, 0}, {0.9999f, 0}}, {{0, 0}, {0, 0}}},
        {"just short of a unit below",
         {{0, 0}, {0, -0.9999f}, {-1.9999f, 0}},
         {{0, 0}, {0, 0}, {-1, 0}}},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefab p = Template(c.positions);
        // Each case needs a new instance, since a block learns its offsets only once.
        Block* block = p.Instantiate(t.world)->GetComponent<Block>();
        block->Configure();
        EXPECT_EQ(block->relativeGridCoordinates(), c.offsets);
        ASSERT_EQ(block->elements().size(), c.positions.size());
        // The template builds its elements at scale 0.3, so a scale of one here is the work of
        // Configure.
        for (engine::Transform* e : block->elements())
            EXPECT_EQ(e->localScale, Vec3::One());
    }
}

TEST_F(BlockTest, RealTemplatesGiveTheDesignersCellOffsets) {
    const Orvo::app::GameData& data = Orvo::app::GameData::Get();
    // Kinds and blocks are matched by index below, so the two lists must have the same length.
    ASSERT_EQ(data.kinds.size(), data.blocks.blocks.size());
    for (size_t i = 0; i < data.kinds.size(); ++i) {
        SCOPED_TRACE(data.kinds[i].id);
        Block* block = data.blocks.blocks[i].prefab->Instantiate(t.world)->GetComponent<Block>();
        block->Configure();
        std::vector<GridCoordinate> expected;
        // The first cell is the origin: cells (2, 1) and (3, 1) would be expected as (0, 0) and
        // (1, 0).
        for (const GridCoordinate& c : data.kinds[i].cells)
            expected.emplace_back(c.x - data.kinds[i].cells[0].x, c.y - data.kinds[i].cells[0].y);
        EXPECT_EQ(block->relativeGridCoordinates(), expected);
    }
}

TEST_F(BlockTest, ConfigureOnAReusedInstanceChangesNothing) {
    Block& block = Make({{0, 0}, {1, 0}});
    block.HandleSelected({0, 0, 0});
    // Alters what the first Configure read and set. A second reading would give the offset (0, 2)
    // instead of (1, 0) and put the scale back to one.
    block.elements()[1]->localPosition = {0, 2, 0};
    block.elements()[1]->localScale = {0.5f, 0.5f, 0.5f};
    auto* renderer = block.elements()[0]->gameObject().GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(renderer->sortingOrder, 36);

    engine::ObjectPool::Despawn(&block.gameObject());
    Block* again = engine::ObjectPool::Spawn(prefab, {}, nullptr)->GetComponent<Block>();
    // The checks below mean something only if the pool hands back the same instance, so the test
    // stops here otherwise.
    ASSERT_EQ(again, &block);
    again->Configure();
    EXPECT_EQ(again->relativeGridCoordinates(), (std::vector<GridCoordinate>{{0, 0}, {1, 0}}));
    EXPECT_EQ(again->elements().size(), 2u);
    EXPECT_EQ(again->elements()[1]->localScale, (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(renderer->sortingOrder, 36);
}

TEST_F(BlockTest, LiftedBlockMovesAtSixtyUntilTheFingerHasMovedTwoTenths) {
    Block& block = Make();
    // The target is 100 units away, so arrival cannot shorten any of the measured steps.
    block.HandleSelected({0, 100, 0});
    EXPECT_NEAR(Moved(block), 1.0f, 1e-3f);
    block.HandleMoving({0.19f, 100, 0});
    EXPECT_NEAR(Moved(block), 1.0f, 1e-3f);
    // Exactly 0.2 from the selected point already counts as a drag, while 0.19 did not. The speed
    // rises to 150 units a second, 2.5 per frame.
    block.HandleMoving({0.2f, 100, 0});
    EXPECT_NEAR(Moved(block), 2.5f, 1e-3f);
    // Back where the drag began: still dragged.
    block.HandleMoving({0, 100, 0});
    EXPECT_NEAR(Moved(block), 2.5f, 1e-3f);
}

TEST_F(BlockTest, ReleasedBlockDriftsToTheLastTargetAtThreeUnitsASecond) {
    Block& block = Make();
    block.HandleSelected({0, 100, 0});
    block.HandleMoving({10, 100, 0});
    // One dragged frame covers 2.5 of about 100 units, so the 3 units drifted in the next second
    // leave the block far from its target and still moving.
    t.Step();
    block.HandleRelease();
    EXPECT_NEAR(Moved(block, 60), 3.0f, 1e-2f);
    EXPECT_TRUE(block.isMoving());
}

TEST_F(BlockTest, BlockGoingHomeSnapsOnceWithinTheSquaredDistanceOfFourTenths) {
    // A slow clock, so that a frame's step (0.01) is far shorter than the snap distance.
    engine::Time::SetTimeScale(0.01f);
    struct Case {
        float distance;
        bool snaps;
    };
    // The two distances lie on either side of the limit: 0.63 squared is 0.3969, below 0.4, and
    // 0.64 squared is 0.4096, above it.
    for (Case c : {Case{0.63f, true}, Case{0.64f, false}}) {
        SCOPED_TRACE(c.distance);
        Block& block = Make();
        block.ConfigureOriginalPosition({0, 0, 0});
        block.HandleSelected({0, -3.5f, 0});
        // Set directly, with no frame before MoveBack, so that the first step home starts at
        // exactly this distance.
        block.transform().SetPosition({c.distance, 0, 0});
        block.HandleRelease();
        block.MoveBack();
        t.Step();
        if (c.snaps) {
            EXPECT_EQ(block.transform().position(), (Vec3{0, 0, 0}));
            EXPECT_FALSE(block.isMoving());
        } else {
            // The step ends at 0.63, which is within the snap range, yet the block is still
            // moving: the distance is tested before the frame's move, not after it.
            EXPECT_NEAR(block.transform().position().x, c.distance - 0.01f, 1e-4f);
            EXPECT_TRUE(block.isMoving());
        }
        engine::ObjectPool::Despawn(&block.gameObject());
    }
}

TEST_F(BlockTest, LandingCallbackRunsExactlyOnce) {
    Block& block = Make();
    block.HandleSelected({0, -3.5f, 0});
    t.Step();
    block.HandleRelease();
    int calls = 0;
    // The lifted frame has taken the block one unit down, so it is about 1.4 units from this
    // target and cannot count as landed at once.
    block.PlaceBlock({1.0f, 0, 0}, [&calls] { ++calls; });
    t.Step();
    EXPECT_EQ(calls, 0);
    // Two seconds are enough to land and leave many frames after it in which a second call would
    // show.
    t.Step(120);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(block.transform().position().x, 1.0f, 1e-4f);
}

} // namespace
