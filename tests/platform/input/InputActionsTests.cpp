// Keys and gamepad buttons as the game sees them: the action each one gives, the names of
// scripts and recordings, and the input system's frame of actions (in order, a few a frame,
// the rest waiting), with Escape and B as the back key that one reader can take for itself.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/InputActions.h"
#include "platform/input/InputSystem.h"
#include "support/TestWorld.h"

namespace {

using engine::InputAction;
using engine::Key;
using engine::PadButton;

// Reads through the static calls of Input, not through an InputSystem object, so a test sees what
// any reader in the game would see. The vector is a copy and stays as it was when the next Step
// changes the frame's actions.
std::vector<InputAction> FrameActions() {
    std::vector<InputAction> out;
    for (int i = 0; i < engine::Input::actionCount(); ++i)
        out.push_back(engine::Input::GetAction(i));
    return out;
}

TEST(InputActionsTest, EachKeyAndButtonGivesItsAction) {
    // Escape, and B in the pad table below, expect nullopt: the back key is reported through
    // backKeyUp, and an action as well would let one press count twice.
    const struct {
        Key key;
        std::optional<InputAction> action;
    } keys[] = {{Key::Up, InputAction::Up},        {Key::W, InputAction::Up},
                {Key::Down, InputAction::Down},    {Key::S, InputAction::Down},
                {Key::Left, InputAction::Left},    {Key::A, InputAction::Left},
                {Key::Right, InputAction::Right},  {Key::D, InputAction::Right},
                {Key::Tab, InputAction::Next},     {Key::ShiftTab, InputAction::Previous},
                {Key::Enter, InputAction::Submit}, {Key::Space, InputAction::Submit},
                {Key::Digit1, InputAction::Slot1}, {Key::Digit2, InputAction::Slot2},
                {Key::Digit3, InputAction::Slot3}, {Key::P, InputAction::Pause},
                {Key::Escape, std::nullopt}};
    for (const auto& k : keys)
        EXPECT_EQ(engine::ActionOfKey(k.key), k.action) << engine::KeyName(k.key);
    const struct {
        PadButton button;
        std::optional<InputAction> action;
    } pads[] = {{PadButton::A, InputAction::Submit},
                {PadButton::B, std::nullopt},
                {PadButton::Start, InputAction::Pause},
                {PadButton::LeftShoulder, InputAction::Previous},
                {PadButton::RightShoulder, InputAction::Next},
                {PadButton::DpadUp, InputAction::Up},
                {PadButton::DpadDown, InputAction::Down},
                {PadButton::DpadLeft, InputAction::Left},
                {PadButton::DpadRight, InputAction::Right}};
    for (const auto& p : pads)
        EXPECT_EQ(engine::ActionOfPad(p.button), p.action) << engine::PadButtonName(p.button);
    // Moving and cycling repeat while held; pressing and dropping do not.
    EXPECT_TRUE(engine::KeyRepeats(Key::Left));
    EXPECT_TRUE(engine::KeyRepeats(Key::ShiftTab));
    EXPECT_FALSE(engine::KeyRepeats(Key::Enter));
    EXPECT_FALSE(engine::KeyRepeats(Key::Digit2));
}

TEST(InputActionsTest, NamesReadBackAndBackIsEscape) {
    // Walks the enum by value from 0 to Key::P, so a key placed after P is not covered until this
    // bound moves with it. Two keys sharing one name would fail here too, as only one of them
    // could be read back.
    for (int k = 0; k <= static_cast<int>(Key::P); ++k) {
        const Key key = static_cast<Key>(k);
        EXPECT_EQ(engine::KeyNamed(engine::KeyName(key)), key) << engine::KeyName(key);
    }
    // The same walk for the pad, with DpadRight as the bound.
    for (int b = 0; b <= static_cast<int>(PadButton::DpadRight); ++b) {
        const PadButton button = static_cast<PadButton>(b);
        EXPECT_EQ(engine::PadButtonNamed(engine::PadButtonName(button)), button);
    }
    EXPECT_EQ(engine::KeyNamed("back"), Key::Escape);
    // A name that fits no key gives nullopt, not some default key; the capital E is enough to make
    // it unknown.
    EXPECT_EQ(engine::KeyNamed("Enter"), std::nullopt);
    EXPECT_EQ(engine::PadButtonNamed("x"), std::nullopt);
}

// The world holds a pointer to the input system while a test runs. Members are destroyed in
// reverse order, input before t, so the destructor has to take the system out first or the world
// would be left with a dangling pointer.
struct InputActionsFrameTest : ::testing::Test {
    InputActionsFrameTest() { t.world.AddFrameSystem(&input); }
    ~InputActionsFrameTest() override { t.world.RemoveFrameSystem(&input); }
    test::TestWorld t;
    engine::InputSystem input;
};

TEST_F(InputActionsFrameTest, ActionsComeInTheirOrderForOneFrameAndTheRestWait) {
    // Keys and pad buttons are mixed on purpose: both must land in one queue in the order pressed,
    // not grouped by device.
    input.KeyPressed(Key::Digit2);
    input.PadPressed(PadButton::DpadLeft);
    input.KeyPressed(Key::Enter);
    EXPECT_TRUE(FrameActions().empty()) << "applied at the start of the next frame";
    EXPECT_TRUE(input.NeedsFrame());
    t.Step();
    EXPECT_EQ(FrameActions(),
              (std::vector{InputAction::Slot2, InputAction::Left, InputAction::Submit}));
    // With nothing new pressed, the next step empties the list, so an action is seen in one frame
    // only.
    t.Step();
    EXPECT_TRUE(FrameActions().empty());

    const int extra = 3;
    // Three presses more than a frame takes. The lone Tab goes in first, so finding Next at the
    // front shows that the oldest presses come out first and the three newest wait.
    for (int i = 0; i < engine::InputSystem::MAX_FRAME_ACTIONS + extra; ++i)
        input.KeyPressed(i == 0 ? Key::Tab : Key::Right);
    t.Step();
    std::vector<InputAction> first = FrameActions();
    ASSERT_EQ(first.size(), static_cast<size_t>(engine::InputSystem::MAX_FRAME_ACTIONS));
    EXPECT_EQ(first.front(), InputAction::Next);
    t.Step();
    EXPECT_EQ(FrameActions().size(), static_cast<size_t>(extra)) << "the rest, a frame later";
}

TEST_F(InputActionsFrameTest, EscapeAndBAreTheBackKeyWhichOneReaderCanTake) {
    for (bool pad : {false, true}) {
        if (pad)
            input.PadPressed(PadButton::B);
        else
            input.KeyPressed(Key::Escape);
        t.Step();
        EXPECT_TRUE(engine::Input::backKeyUp()) << pad;
        EXPECT_TRUE(FrameActions().empty()) << "the back key is no action";
        input.ConsumeBackKey();
        EXPECT_FALSE(engine::Input::backKeyUp()) << "taken for the rest of the frame";
        // Moves on to a fresh frame, so that the second round shows the key being up again after
        // it was taken in the first.
        t.Step();
    }
}

TEST_F(InputActionsFrameTest, AResetDropsKeysNotYetApplied) {
    input.KeyPressed(Key::Enter);
    input.Reset();
    t.Step();
    EXPECT_TRUE(FrameActions().empty());
}

TEST_F(InputActionsFrameTest, PadsAreListedWhileInAndRecordingsSeeEveryPress) {
    std::vector<engine::RawInput> seen;
    // The listener keeps a reference to the local vector, which dies before the fixture's input
    // system; that is why it is cleared at the end of the test.
    input.SetListener([&seen](const engine::RawInput& e) { seen.push_back(e); });
    input.PadConnected(4, "Pad A");
    input.PadConnected(7, "Pad B");
    input.PadDisconnected(4);
    // Pads are told apart by their id: taking out 4 leaves the one that came in as 7.
    EXPECT_EQ(input.padNames(), std::vector<std::string>{"Pad B"});
    input.KeyPressed(Key::ShiftTab);
    input.PadPressed(PadButton::RightShoulder);
    input.PadPressed(PadButton::B);
    input.PadDisconnected(4); // gone already: nothing to record
    using Kind = engine::RawInput::Kind;
    // Seven calls, six records: the second disconnect of pad 4 changes nothing. B is recorded as
    // Back, not as a Pad press.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].kind, Kind::PadIn);
    EXPECT_EQ(seen[0].name, "Pad A");
    EXPECT_EQ(seen[1].kind, Kind::PadIn);
    EXPECT_EQ(seen[1].name, "Pad B");
    EXPECT_EQ(seen[2].kind, Kind::PadOut);
    EXPECT_EQ(seen[3].kind, Kind::Key);
    EXPECT_EQ(seen[3].key, Key::ShiftTab);
    EXPECT_EQ(seen[4].kind, Kind::Pad);
    EXPECT_EQ(seen[4].pad, PadButton::RightShoulder);
    EXPECT_EQ(seen[5].kind, Kind::Back);
    input.SetListener(nullptr);
}

} // namespace
