// Gamepads through SDL's game controller API, driven by SDL's virtual joystick as a headless
// run drives them: a pad named in the log when it comes and goes, its buttons given as
// presses (B as the back key), its D-pad and left stick as directions that repeat while held,
// and a second pad plugged into the machine never reaching a run that takes only its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/SdlGamepads.h"
#include "platform/backend/sdl/SdlVirtualGamepad.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/TestWorld.h"

namespace {

using engine::InputAction;
using engine::PadButton;

struct GamepadTest : ::testing::Test {
    GamepadTest() { t.world.AddFrameSystem(&input); }
    ~GamepadTest() override { t.world.RemoveFrameSystem(&input); }

    // What the pad gave by `now`, as the next frame's actions.
    std::vector<InputAction> Pump(double now) {
        pad.Pump(input, now);
        t.Step();
        std::vector<InputAction> out;
        for (int i = 0; i < engine::Input::actionCount(); ++i)
            out.push_back(engine::Input::GetAction(i));
        return out;
    }
    void Plug() {
        std::string error;
        ASSERT_TRUE(pad.Connect("Tilvara Test Pad", error)) << error;
        Pump(0.0);
    }

    test::TestWorld t;
    engine::InputSystem input;
    engine::SdlVirtualGamepad pad;
};

TEST_F(GamepadTest, APadIsNamedWhenItComesAndGoes) {
    Plug();
    EXPECT_TRUE(engine::Log::Contains("Gamepad connected: Tilvara Test Pad"));
    EXPECT_EQ(input.padNames(), std::vector<std::string>{"Tilvara Test Pad"});
    pad.Disconnect();
    Pump(0.1);
    EXPECT_TRUE(engine::Log::Contains("Gamepad disconnected: Tilvara Test Pad"));
    EXPECT_TRUE(input.padNames().empty());
    // Plugged in again, it is there again.
    Plug();
    EXPECT_EQ(input.padNames().size(), 1u);
}

TEST_F(GamepadTest, ButtonsArePressesAndBIsTheBackKey) {
    Plug();
    const struct {
        PadButton button;
        std::vector<InputAction> actions;
    } cases[] = {{PadButton::A, {InputAction::Submit}},
                 {PadButton::Start, {InputAction::Pause}},
                 {PadButton::LeftShoulder, {InputAction::Previous}},
                 {PadButton::RightShoulder, {InputAction::Next}},
                 {PadButton::B, {}}};
    double now = 1.0;
    for (const auto& c : cases) {
        pad.SetButton(c.button, true);
        EXPECT_EQ(Pump(now), c.actions) << engine::PadButtonName(c.button);
        EXPECT_EQ(engine::Input::backKeyUp(), c.button == PadButton::B);
        // Held, a button gives nothing more; let go, nothing either.
        EXPECT_TRUE(Pump(now + 1.0).empty());
        pad.SetButton(c.button, false);
        EXPECT_TRUE(Pump(now + 1.1).empty());
        EXPECT_FALSE(engine::Input::backKeyUp());
        now += 2.0;
    }
}

TEST_F(GamepadTest, AHeldDirectionRepeatsAfterADelayThenSteadily) {
    Plug();
    using G = engine::SdlGamepads;
    pad.SetButton(PadButton::DpadLeft, true);
    EXPECT_EQ(Pump(10.0), std::vector{InputAction::Left});
    EXPECT_TRUE(Pump(10.0 + G::REPEAT_DELAY - 0.01).empty());
    EXPECT_EQ(Pump(10.0 + G::REPEAT_DELAY), std::vector{InputAction::Left});
    EXPECT_TRUE(Pump(10.0 + G::REPEAT_DELAY + G::REPEAT_INTERVAL - 0.01).empty());
    EXPECT_EQ(Pump(10.0 + G::REPEAT_DELAY + G::REPEAT_INTERVAL), std::vector{InputAction::Left});
    // A loop that stalled for a second repeats once, not ten times.
    EXPECT_EQ(Pump(12.0), std::vector{InputAction::Left});
    pad.SetButton(PadButton::DpadLeft, false);
    EXPECT_TRUE(Pump(13.0).empty());
}

TEST_F(GamepadTest, TheStickPointsOneWayPastItsThresholdAndLetsGoBelowTheOther) {
    Plug();
    using G = engine::SdlGamepads;
    pad.SetLeftStick(G::STICK_PRESS - 0.1f, 0.0f);
    EXPECT_TRUE(Pump(1.0).empty()) << "a small tilt is no press";
    pad.SetLeftStick(0.9f, 0.2f);
    EXPECT_EQ(Pump(1.1), std::vector{InputAction::Right}) << "along the stronger axis";
    // Coming back between the two thresholds it stays held: tilted again, no new press.
    pad.SetLeftStick((G::STICK_PRESS + G::STICK_RELEASE) * 0.5f, 0.0f);
    EXPECT_TRUE(Pump(1.2).empty());
    pad.SetLeftStick(0.9f, 0.0f);
    EXPECT_TRUE(Pump(1.25).empty());
    pad.SetLeftStick(0.0f, 0.0f);
    EXPECT_TRUE(Pump(1.3).empty());
    pad.SetLeftStick(0.0f, 0.9f);
    EXPECT_EQ(Pump(1.4), std::vector{InputAction::Up}) << "the stick's up is up";
    pad.SetLeftStick(0.0f, -0.9f);
    EXPECT_EQ(Pump(1.5), std::vector{InputAction::Down});
}

TEST_F(GamepadTest, APadThatIsNotTheRunsOwnNeverReachesIt) {
    Plug();
    // Another virtual pad stands for one plugged into the machine.
    engine::SdlVirtualGamepad other;
    std::string error;
    ASSERT_TRUE(other.Connect("Someone Else's Pad", error)) << error;
    pad.Pump(input, 2.0);
    other.SetButton(PadButton::A, true);
    EXPECT_TRUE(Pump(2.1).empty());
    EXPECT_EQ(input.padNames(), std::vector<std::string>{"Tilvara Test Pad"});
}

} // namespace
