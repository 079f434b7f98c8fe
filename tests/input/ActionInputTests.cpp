// Keys in the real play scene, frame by frame: a number picks a tray block up onto the board,
// the arrows move it a cell at a time inside the board, Enter drops it where it is drawn (a
// refused drop goes home with the failed sound), Tab takes the next offered block, Escape puts
// the block back and opens nothing, and a finger or a focus return takes the block from the
// keys. With nothing held, Escape is the back key.
#include <gtest/gtest.h>

#include <vector>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/GridElement.h"
#include "game/GameManager.h"
#include "input/ActionInput.h"
#include "input/PlayerInput.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/input/EventSystem.h"
#include "screens/GUIRating.h"
#include "sound/SoundManager.h"
#include "support/GameFixture.h"

namespace {

using engine::Key;
using Orvo::GridCoordinate;
using Orvo::GridElementType;

struct ActionInputTest : ::testing::Test {
    ActionInputTest() {
        engine::Random::Seed(5);
        // A line of three across in slot 0, a single cell in slot 1, slot 2 empty.
        s.spawner().ChangeBlock(0, "Block_11_3", GridElementType::Red);
        s.spawner().ChangeBlock(1, "Block_1", GridElementType::Blue);
        s.spawner().ChangeBlock(2, "Block_1", GridElementType::Green);
        s.t.Step(15);
        keys = s.t.world.FindObjectOfType<Orvo::ActionInput>();
    }

    void Press(Key key, int frames = 2) {
        s.input.KeyPressed(key);
        s.t.Step(frames);
    }
    std::vector<GridCoordinate> Held() const {
        std::vector<GridCoordinate> cells;
        keys->HeldCells(cells);
        return cells;
    }
    static int Played(const engine::AudioClip* clip) {
        return Orvo::SoundManager::Instance()->playCount(clip->name);
    }
    int Failed() const { return Played(Orvo::SoundManager::Instance()->m_PlacedFailedClip); }
    bool uiOn() const { return s.manager().m_Input->m_EventSystem->enabled(); }
    bool Home(int slot) const {
        const Orvo::Block* b = s.spawner().GetBlock(slot);
        return b && !b->isMoving() &&
               engine::Vec3::Distance(b->transform().position(), b->originalPosition()) < 0.05f;
    }

    test::PlayScene s;
    Orvo::ActionInput* keys = nullptr;
};

TEST_F(ActionInputTest, ANumberPicksUpTheArrowsMoveInsideTheBoardAndEnterDropsThere) {
    ASSERT_TRUE(s.Playing());
    ASSERT_NE(keys, nullptr);
    Press(Key::Digit1, 30);
    ASSERT_EQ(keys->heldSlot(), 0);
    EXPECT_FALSE(uiOn()) << "buttons take no press while a block is held, as with a finger";
    // Centred: three across start at column 2 of 8, on row 3.
    EXPECT_EQ(Held(), (std::vector<GridCoordinate>{{2, 3}, {3, 3}, {4, 3}}));
    // Drawn there, lifted, with its landing cells previewed.
    const Orvo::Block* block = s.spawner().GetBlock(0);
    EXPECT_NEAR(block->elements()[0]->position().x, s.Cell(2, 3).transform().position().x, 0.05f);
    EXPECT_EQ(s.Cell(3, 3).state(), Orvo::GridElementState::EMPTY_HIGHLIGHT);

    for (int i = 0; i < 4; ++i)
        Press(Key::Right);
    EXPECT_EQ(keys->heldCell(), (GridCoordinate{5, 3})) << "the block stays on the board";
    Press(Key::S);
    Press(Key::Down, 20);
    EXPECT_EQ(keys->heldCell(), (GridCoordinate{5, 1})) << "WASD move as the arrows do";

    Press(Key::Enter);
    EXPECT_EQ(keys->heldSlot(), -1);
    EXPECT_TRUE(uiOn());
    s.Settle();
    for (int x = 5; x < 8; ++x)
        EXPECT_EQ(s.Cell(x, 1).typeData(), test::GameFixture::Record(GridElementType::Red)) << x;
    EXPECT_EQ(s.spawner().GetBlock(0), nullptr);
    EXPECT_EQ(s.manager().placedBlockCount(), 1);
}

TEST_F(ActionInputTest, AnEnterRightAfterThePickWaitsUntilTheBlockIsThere) {
    ASSERT_TRUE(s.Playing());
    s.input.KeyPressed(Key::Digit2);
    s.input.KeyPressed(Key::Enter);
    s.t.Step();
    EXPECT_EQ(keys->heldSlot(), 1) << "still gliding over from the tray";
    s.t.Step(40);
    s.Settle();
    EXPECT_EQ(s.Cell(3, 3).typeData(), test::GameFixture::Record(GridElementType::Blue));
}

TEST_F(ActionInputTest, ARefusedDropGoesHomeWithTheFailedSound) {
    ASSERT_TRUE(s.Playing());
    s.Cell(3, 3).FillWithData(test::GameFixture::Record(GridElementType::Yellow));
    Press(Key::Digit1, 30);
    const int failed = Failed();
    Press(Key::Space, 60);
    EXPECT_EQ(Failed(), failed + 1);
    EXPECT_TRUE(Home(0));
    EXPECT_EQ(s.Cell(2, 3).typeData(), nullptr);
    EXPECT_EQ(s.manager().placedBlockCount(), 0);
}

TEST_F(ActionInputTest, TabTakesTheNextOfferedBlockAtTheSamePlace) {
    ASSERT_TRUE(s.Playing());
    Press(Key::Tab, 30);
    ASSERT_EQ(keys->heldSlot(), 0) << "nothing held: the first offered block";
    Press(Key::Left);
    Press(Key::Tab, 30);
    EXPECT_EQ(keys->heldSlot(), 1);
    EXPECT_EQ(Held(), (std::vector<GridCoordinate>{{1, 3}})) << "where the last one was";
    EXPECT_TRUE(Home(0));
    Press(Key::ShiftTab, 30);
    EXPECT_EQ(keys->heldSlot(), 0);
    Press(Key::Digit3, 30);
    EXPECT_EQ(keys->heldSlot(), 2);
}

TEST_F(ActionInputTest, EscapePutsTheBlockBackAndIsTheBackKeyOnlyWithNothingHeld) {
    ASSERT_TRUE(s.Playing());
    Press(Key::Digit1, 30);
    Press(Key::Escape, 40);
    EXPECT_EQ(keys->heldSlot(), -1);
    EXPECT_TRUE(Home(0));
    EXPECT_FALSE(s.manager().m_Rating->isShown()) << "no popup for the Escape that put it back";
    EXPECT_FALSE(s.manager().boardHidden());

    Press(Key::Escape, 120);
    EXPECT_TRUE(s.manager().m_Rating->isShown()) << "the back key opens the rating popup";
}

TEST_F(ActionInputTest, AFingerOrAFocusReturnTakesTheBlockFromTheKeys) {
    ASSERT_TRUE(s.Playing());
    Press(Key::Digit1, 30);
    s.input.FingerDown(3, {5.0f, 5.0f});
    s.t.Step();
    EXPECT_EQ(keys->heldSlot(), -1);
    EXPECT_FALSE(keys->keysInUse()) << "the ring goes with the finger";
    s.input.FingerUp(3, {5.0f, 5.0f});
    s.t.Step(40);
    EXPECT_TRUE(Home(0));

    Press(Key::Digit2, 30);
    ASSERT_EQ(keys->heldSlot(), 1);
    s.t.world.QueueFocus(false);
    s.t.Step();
    s.t.world.QueueFocus(true);
    s.t.Step(40);
    EXPECT_EQ(keys->heldSlot(), -1) << "the game sent it home on the return";
    EXPECT_TRUE(Home(1));
    EXPECT_TRUE(uiOn());
    // The keys pick again as before.
    Press(Key::Digit2, 30);
    EXPECT_EQ(keys->heldSlot(), 1);
}

TEST_F(ActionInputTest, AKeyPickRightAfterACancelledTouchThatHeldNothingStaysHeld) {
    ASSERT_TRUE(s.Playing());
    // A finger taps slot 1 (its block goes home), then drags over nothing and the platform
    // cancels that touch; a number key picks slot 0 in the first frame without touches.
    const engine::Vec2 slot1 = test::PlayScene::ToScreen(s.SlotPosition(1));
    s.input.FingerDown(0, slot1);
    s.t.Step(5);
    s.input.FingerUp(0, slot1);
    s.t.Step(40);
    ASSERT_TRUE(Home(1));
    s.input.FingerDown(0, {5.0f, 5.0f});
    s.t.Step();
    s.input.FingerMove(0, {60.0f, 90.0f});
    s.t.Step();
    s.input.FingerCancel(0);
    s.t.Step();
    const int failed = Failed();
    Press(Key::Digit1, 30);
    EXPECT_EQ(keys->heldSlot(), 0) << "the touch that held nothing ends no hold";
    EXPECT_TRUE(keys->heldAtRest());
    EXPECT_FALSE(uiOn()) << "buttons still take no press while the keys hold a block";
    EXPECT_EQ(Failed(), failed);
    Press(Key::Escape, 40);
    EXPECT_EQ(keys->heldSlot(), -1);
    EXPECT_FALSE(s.manager().m_Rating->isShown()) << "Escape put the held block back";
    EXPECT_TRUE(Home(0)) << "nothing left on the board";
    EXPECT_TRUE(Home(1));
}

} // namespace
