// The script parser: every action kind, and bad lines refused with their line number.
#include <gtest/gtest.h>

#include "harness/Script.h"

namespace {

using Orvo::app::ParseScript;
using Orvo::app::Script;
using Orvo::app::ScriptAction;

// The parser must sort by frame and keep file order within a frame. The text is therefore out of
// order on purpose, and every index below is a position after sorting, not a line of the text.
TEST(ScriptTest, ParsesEveryActionAndOrdersByFrame) {
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript(R"({"frame": 5, "touch": "began", "x": 10, "y": 20.5, "finger": 1}
{"frame": 2, "key": "back"}

{"frame": 3, "focus": false}
{"frame": 3, "click": "PlayButton"}
{"frame": 4, "dump": true}
{"frame": 6, "touch": "cancelled"}
{"frame": 7, "drag": {"slot": 1, "cell": [3, 5]}}
{"frame": 8, "dt": 0.0171234567890123}
{"frame": 8, "reset": true}
{"frame": 9, "tap": "MenuPauseButton"})",
                            s, error))
        << error;
    // Eleven lines give ten actions: the blank third line is skipped without an error.
    ASSERT_EQ(s.actions.size(), 10u);
    EXPECT_EQ(s.actions[0].kind, ScriptAction::Kind::Key);
    EXPECT_EQ(s.actions[1].kind, ScriptAction::Kind::Focus);
    EXPECT_EQ(s.actions[2].name, "PlayButton") << "same frame keeps file order";
    // The touch of frame 5 opens the text but lands at index 4, behind the actions of frames 2, 3,
    // 3 and 4.
    EXPECT_EQ(s.actions[4].finger, 1);
    EXPECT_FLOAT_EQ(s.actions[4].y, 20.5f);
    // This touch was written without x and y and still parses, while a "began" without y is
    // refused in the last test.
    EXPECT_EQ(s.actions[5].touch, ScriptAction::TouchKind::Canceled);
    EXPECT_EQ(s.actions[6].cellY, 5);
    EXPECT_EQ(s.actions[7].kind, ScriptAction::Kind::FrameTime);
    // The compare is exact, unlike the float checks above: a dt stored as a float would lose the
    // later digits and fail here.
    EXPECT_EQ(s.actions[7].dt, 0.0171234567890123) << "a recorded frame time keeps every digit";
    EXPECT_EQ(s.actions[8].kind, ScriptAction::Kind::Reset);
    EXPECT_EQ(s.actions[9].kind, ScriptAction::Kind::Tap);
    EXPECT_EQ(s.actions[9].name, "MenuPauseButton");
    // This is the highest frame number, not the number of actions, which is ten.
    EXPECT_EQ(s.lastFrame, 9);
}

TEST(ScriptTest, KeysAndAPadAreNamedAsAPlayerPressesThem) {
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript(R"({"frame": 1, "key": "shift+tab"}
{"frame": 1, "key": "escape"}
{"frame": 2, "key": "3"}
{"frame": 3, "pad": "connect", "name": "Arcade Stick"}
{"frame": 3, "pad": "connect"}
{"frame": 4, "pad": "lb"}
{"frame": 5, "stick": [-1, 0.25]}
{"frame": 6, "pad": "disconnect"})",
                            s, error))
        << error;
    ASSERT_EQ(s.actions.size(), 8u);
    EXPECT_EQ(s.actions[0].key, engine::Key::ShiftTab);
    EXPECT_EQ(s.actions[1].key, engine::Key::Escape) << "the back key by its key";
    // The digit is given as a string; a bare number such as 13 is refused as a key.
    EXPECT_EQ(s.actions[2].key, engine::Key::Digit3);
    EXPECT_EQ(s.actions[3].pad, ScriptAction::PadKind::Connect);
    EXPECT_EQ(s.actions[3].name, "Arcade Stick");
    EXPECT_FALSE(s.actions[4].name.empty()) << "a pad plugged in without a name gets one";
    EXPECT_EQ(s.actions[5].padButton, engine::PadButton::LeftShoulder);
    EXPECT_EQ(s.actions[6].kind, ScriptAction::Kind::Stick);
    // -1 is the end of the stick's range and is accepted; 1.5 is refused below.
    EXPECT_FLOAT_EQ(s.actions[6].x, -1.0f);
    EXPECT_FLOAT_EQ(s.actions[6].y, 0.25f);
    EXPECT_EQ(s.actions[7].pad, ScriptAction::PadKind::Disconnect);
}

TEST(ScriptTest, BadLinesAreRefusedWithTheirNumber) {
    // Several entries sit just past a limit: slot 3 follows the last tray slot 2, and cell 8
    // follows the last column 7. Others are well formed but mix two actions or carry a field that
    // their action does not take.
    const char* bad[] = {
        "not json",
        "[1, 2]",
        R"({"touch": "began", "x": 1, "y": 1})",
        R"({"frame": 1.5, "dump": true})",
        R"({"frame": -1, "dump": true})",
        R"({"frame": 1, "touch": "pressed", "x": 1, "y": 1})",
        R"({"frame": 1, "touch": "began", "x": 1})",
        R"({"frame": 1, "touch": "began", "x": 1, "y": 1, "finger": 12})",
        R"({"frame": 1, "key": "home"})",
        R"({"frame": 1, "focus": 1})",
        R"({"frame": 1, "click": ""})",
        R"({"frame": 1, "dump": false})",
        R"({"frame": 1, "dump": true, "key": "back"})",
        R"({"frame": 1, "dump": true, "colour": "red"})",
        R"({"frame": 1, "drag": {"slot": 3, "cell": [0, 0]}})",
        R"({"frame": 1, "drag": {"slot": 0, "cell": [8, 0]}})",
        R"({"frame": 1, "drag": {"slot": 0}})",
        R"({"frame": 1, "dt": 0})",
        R"({"frame": 1, "dt": -0.01})",
        R"({"frame": 1, "dt": 4000})",
        R"({"frame": 1, "dt": "fast"})",
        R"({"frame": 1, "reset": false})",
        R"({"frame": 1, "tap": 3})",
        R"({"frame": 1, "dt": 0.02, "x": 1})",
        R"({"frame": 1, "key": "Enter"})",
        R"({"frame": 1, "key": 13})",
        R"({"frame": 1, "pad": "x"})",
        R"({"frame": 1, "pad": "a", "name": "Pad"})",
        R"({"frame": 1, "pad": "connect", "name": ""})",
        R"({"frame": 1, "key": "up", "name": "Pad"})",
        R"({"frame": 1, "stick": [1.5, 0]})",
        R"({"frame": 1, "stick": [1]})",
        R"({"frame": 1, "stick": "left"})",
    };
    // Script and error are fresh in each round, so a message left by an earlier line cannot
    // satisfy the check.
    for (const char* line : bad) {
        Script s;
        std::string error;
        // A valid first line puts the bad one second, so a parser that counts from zero or always
        // reports the first line fails.
        std::string text = std::string(R"({"frame": 0, "dump": true})") + "\n" + line;
        EXPECT_FALSE(ParseScript(text, s, error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << line << " -> " << error;
    }
}

} // namespace
