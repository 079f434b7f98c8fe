// Player input in the real play scene, driven frame by frame through touches: a drag from a
// tray slot places its block, a second finger or a touch the platform cancels sends the
// block home, and a finger that went down while touches were off selects nothing.
#include <gtest/gtest.h>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "input/PlayerInput.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/input/EventSystem.h"
#include "platform/services/FakeGameServices.h"
#include "platform/services/Services.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

namespace {

using engine::Vec2;
using Orvo::FingerTouchState;
using Orvo::GridElementType;

struct PlayerInputTest : ::testing::Test {
    // The scene exists before this body runs. Slot 2 gets a single-cell block, so whether it can
    // be placed depends on one cell alone, and its home is noted before any test touches it.
    PlayerInputTest() {
        engine::Random::Seed(5);
        s.spawner().ChangeBlock(2, "Block_1", GridElementType::Blue);
        s.t.Step(15);
        block = s.spawner().GetBlock(2);
        home = block->originalPosition();
    }

    Orvo::PlayerInput& input() const { return *s.manager().m_Input.Get(); }
    // The event system is off while a block is dragged and must be on again however the drag ends.
    bool uiOn() const { return input().m_EventSystem->enabled(); }
    // The clip must be assigned, as its name is read without a check.
    static int Played(const engine::AudioClip* clip) {
        return Orvo::SoundManager::Instance()->playCount(clip->name);
    }
    int Failed() const { return Played(Orvo::SoundManager::Instance()->m_PlacedFailedClip); }
    // Whatever the clip's name suggests, this counts the sound of picking a block up: it goes up
    // by one in the frame of the press.
    int Chosen() const {
        return Played(Orvo::SoundManager::Instance()->m_BrokenBlockCollisionClip);
    }

    // Finger 0 presses slot 2, and after the block has grown moves until the block is over
    // cell (2, 2), with one more small move once it is there.
    void PressAndDragOverCell() {
        s.input.FingerDown(0, test::PlayScene::ToScreen(s.SlotPosition(2)));
        s.t.Step(15);
        Vec2 target = test::PlayScene::ToScreen(s.FingerOver(2, 2, 2));
        s.input.FingerMove(0, target);
        s.t.Step(20);
        s.input.FingerMove(0, target + Vec2{1.0f, 0.0f});
        s.t.Step();
    }
    // Allows 60 frames for the way home, then expects the same block exactly at its old position
    // and no trace of the preview on the cell.
    void ExpectBackHomeUnplaced() {
        s.t.Step(60);
        EXPECT_EQ(s.spawner().GetBlock(2), block);
        EXPECT_EQ(block->transform().position(), home);
        EXPECT_FALSE(block->isMoving());
        EXPECT_EQ(s.Cell(2, 2).typeData(), nullptr);
        EXPECT_EQ(s.Cell(2, 2).state(), Orvo::GridElementState::NORMAL);
        EXPECT_FALSE(s.manager().placingBlock());
    }

    // Outlives the scene, which may reach it until it is gone.
    engine::FakeGameServices games;
    test::PlayScene s;
    // Borrowed from the spawner. Once the block has been placed its slot is empty, so tests must
    // not read this pointer after a successful drop.
    Orvo::Block* block = nullptr;
    engine::Vec3 home;
};

TEST_F(PlayerInputTest, DragFromSlotThreeAndReleasePlacesItsBlock) {
    ASSERT_TRUE(s.Playing());
    const int chosen = Chosen();
    // Spells out the steps of PressAndDragOverCell so that the state can be checked in between; 1
    // and 14 frames make up the same wait of 15.
    s.input.FingerDown(0, test::PlayScene::ToScreen(s.SlotPosition(2)));
    s.t.Step();
    EXPECT_TRUE(block->isMoving());
    EXPECT_EQ(input().selectedIndex(), 2);
    EXPECT_EQ(Chosen(), chosen + 1);
    EXPECT_FALSE(uiOn());

    s.t.Step(14);
    Vec2 target = test::PlayScene::ToScreen(s.FingerOver(2, 2, 2));
    s.input.FingerMove(0, target);
    s.t.Step(20);
    EXPECT_NEAR(block->elements()[0]->position().y, s.Cell(2, 2).transform().position().y, 0.05f);
    // The block follows the finger over several frames, so one pixel more is sent after it has
    // arrived to have the highlight worked out for its final place.
    s.input.FingerMove(0, target + Vec2{1.0f, 0.0f});
    s.t.Step();
    EXPECT_EQ(s.Cell(2, 2).state(), Orvo::GridElementState::EMPTY_HIGHLIGHT);

    s.input.FingerUp(0, target);
    s.t.Step();
    // The UI is back as soon as the finger is up, while the placement itself is still running.
    EXPECT_TRUE(s.manager().placingBlock());
    EXPECT_TRUE(uiOn());
    s.Settle();
    EXPECT_EQ(s.Cell(2, 2).typeData(), test::GameFixture::Record(GridElementType::Blue));
    EXPECT_EQ(s.spawner().GetBlock(2), nullptr);
}

TEST_F(PlayerInputTest, SecondFingerDuringADragCancelsItEvenOverAFreePlace) {
    ASSERT_TRUE(s.Playing());
    PressAndDragOverCell();
    // Proves that a plain release here would have placed the block, so what follows is due to the
    // second finger.
    ASSERT_EQ(s.Cell(2, 2).state(), Orvo::GridElementState::EMPTY_HIGHLIGHT);
    const int failed = Failed();

    // Finger 0 stays down; one frame with two fingers is enough to end the drag.
    s.input.FingerDown(1, {10.0f, 10.0f});
    s.t.Step();
    EXPECT_EQ(Failed(), failed + 1);
    EXPECT_TRUE(uiOn());
    EXPECT_EQ(input().touchState(), FingerTouchState::RELEASED);
    // Lifting the fingers afterwards must not end the drag a second time, hence the unchanged
    // failure count at the end.
    s.input.FingerUp(0, {});
    s.input.FingerUp(1, {});
    ExpectBackHomeUnplaced();
    EXPECT_EQ(Failed(), failed + 1);
}

TEST_F(PlayerInputTest, CancelledTouchIsACancelOnTheFirstFrameWithoutTouches) {
    ASSERT_TRUE(s.Playing());
    PressAndDragOverCell();
    const int failed = Failed();

    s.input.FingerCancel(0);
    // In this frame the cancelled touch still counts as present: the drag is held, the UI stays
    // off and no sound is played. The cancel follows one frame later, when no touch is left.
    s.t.Step();
    EXPECT_EQ(Failed(), failed);
    EXPECT_EQ(input().touchState(), FingerTouchState::HOLD);
    EXPECT_FALSE(uiOn());

    s.t.Step();
    EXPECT_EQ(Failed(), failed + 1);
    EXPECT_EQ(input().touchState(), FingerTouchState::RELEASED);
    EXPECT_TRUE(uiOn());
    ExpectBackHomeUnplaced();
}

TEST_F(PlayerInputTest, APressRightAfterACancelledTouchSendsTheFirstBlockHome) {
    ASSERT_TRUE(s.Playing());
    PressAndDragOverCell();
    const int failed = Failed();
    // The platform cancels the touch, and the same finger comes down on slot 1 in the very
    // next frame: there is never a frame without touches to end the first drag.
    s.input.FingerCancel(0);
    s.t.Step();
    s.input.FingerDown(0, test::PlayScene::ToScreen(s.SlotPosition(1)));
    s.t.Step();
    EXPECT_EQ(Failed(), failed + 1);
    EXPECT_EQ(input().selectedIndex(), 1);
    EXPECT_TRUE(s.spawner().GetBlock(1)->isMoving());
    EXPECT_FALSE(uiOn());
    s.input.FingerUp(0, test::PlayScene::ToScreen(s.SlotPosition(1)));
    ExpectBackHomeUnplaced();
}

TEST_F(PlayerInputTest, AVendorScreenOverAHeldBlockSendsItHomeAndTheUiAnswers) {
    ASSERT_TRUE(s.Playing());
    engine::Services::Current().gameServices = &games;
    PressAndDragOverCell();
    ASSERT_FALSE(uiOn());
    const int failed = Failed();
    // The leaderboard comes up while the finger is still down; it lifts under it.
    games.showingUI = true;
    s.t.Step();
    EXPECT_EQ(Failed(), failed + 1);
    EXPECT_EQ(input().touchState(), FingerTouchState::RELEASED);
    EXPECT_TRUE(uiOn());
    s.input.FingerUp(0, {});
    ExpectBackHomeUnplaced();
    games.showingUI = false;
    s.t.Step();
    EXPECT_EQ(Failed(), failed + 1);
    EXPECT_EQ(block->transform().position(), home);
}

TEST_F(PlayerInputTest, FingerPressedWhileTouchWasOffSelectsNothing) {
    ASSERT_TRUE(s.Playing());
    const int chosen = Chosen();
    const int failed = Failed();
    input().EnableTouch(false);
    // Switched off by hand so that the last check can show that lifting the finger turns it on
    // again, even though nothing was selected.
    input().EnableEventSystem(false);
    s.input.FingerDown(0, test::PlayScene::ToScreen(s.SlotPosition(2)));
    s.t.Step();
    // The finger is already down when touches come back. Its next move must not pass for a press,
    // although it began on a slot that holds a block.
    input().EnableTouch(true);
    s.input.FingerMove(
        0, test::PlayScene::ToScreen(s.SlotPosition(2) + engine::Vec3{0.0f, 2.0f, 0.0f}));
    s.t.Step();
    EXPECT_FALSE(input().hasSelected());
    EXPECT_FALSE(block->isMoving());

    s.input.FingerUp(0, {});
    s.t.Step();
    EXPECT_TRUE(uiOn());
    // Neither sound was played: no block was picked up, so there was none to send back.
    EXPECT_EQ(Chosen(), chosen);
    EXPECT_EQ(Failed(), failed);
    EXPECT_EQ(block->transform().position(), home);
}

} // namespace
