// Every input that ever made a reader of outside data fail, replayed through the harness the
// fuzz targets use (fuzz/), with the outcome the reader must give now. A case stays here for
// good once it has found a fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fuzz/ReaderHarness.h"
#include "platform/services/DesktopLocalNotifications.h"
#include "platform/services/GameServicesDesktop.h"

namespace {

struct Case {
    const char* name;
    std::string bytes;
    bool accepted;  // the reader takes the input
    int errorLines; // lines of the reader's own prefix (see ReaderHarness.h)
};

// `[[[...]]]`, `depth` levels deep: deeper than a recursive copy or dump survives.
std::string Nested(int depth = 200000) {
    return std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']');
}

template <typename Harness> void Replay(Harness& harness, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ReadOutcome outcome = harness.Run(c.bytes);
        EXPECT_EQ(outcome.fault, "");
        EXPECT_EQ(outcome.accepted, c.accepted);
        EXPECT_EQ(outcome.errorLines, c.errorLines);
    }
}

// A saved draw count at the counter's limit overflowed it on the next draw (and a wrapped,
// negative count was then saved, so the tray was thrown away on the next start).
TEST(FuzzRegression, SavedTrayDrawCountAtTheLimitStaysThere) {
    test::SavedTrayHarness harness;
    Replay(harness,
           {
               {"count at the limit, every slot drawn", R"({"spawnedCount":2147483647})", true, 0},
               {"count at the limit, two slots drawn",
                R"({"blocks":[{"id":"Block_9","type":2}],"spawnedCount":2147483647})", true, 0},
               {"count reaching the limit on the third draw", R"({"spawnedCount":2147483645})",
                true, 0},
           });
}

// Writing a deeply nested day or time into the error line recursed until the stack ran out;
// now a document nested that deep is refused whole before it is built.
TEST(FuzzRegression, NotificationTimesWithADeeplyNestedValueFallBack) {
    test::NotificationHarness harness(test::NotificationHarness::Document::Times);
    Replay(
        harness,
        {
            {"nested day", R"({"times":[{"day":)" + Nested() + R"(,"time":"10:00"}]})", false, 1},
            {"nested time", R"({"times":[{"day":1,"time":)" + Nested() + "}]}", false, 1},
        });
}

// Copying a deeply nested part of a step into the step recursed until the stack ran out.
TEST(FuzzRegression, TutorialStepWithADeeplyNestedMemberIsRead) {
    test::TutorialStepHarness harness;
    const std::string tail = R"(,"targetPositions":[{"coordX":1,"coordY":1}]})";
    Replay(harness,
           {
               {"nested member of the tray",
                R"({"board":{},"blocks":{"blocks":[{"id":"Block_9"}],"x":)" + Nested() + "}" + tail,
                true, 0},
               {"nested member of the board",
                R"({"board":{"grid":[],"x":)" + Nested() +
                    R"(},"blocks":{"blocks":[{"id":"Block_9"}]})" + tail,
                true, 0},
           });
}

// The same depth where every other reader meets it: none copies or writes out such a value.
TEST(FuzzRegression, DeeplyNestedDocumentsAreReadWithoutRecursion) {
    const std::string deep = Nested();
    {
        test::SavedBoardHarness board;
        Replay(board, {{"board", R"({"grid":)" + deep + "}", false, 1}});
    }
    {
        test::SavedTrayHarness tray;
        Replay(tray, {{"tray", R"({"blocks":)" + deep + "}", false, 1}});
    }
    {
        test::PrefsFileHarness prefs;
        Replay(prefs, {{"preference file", R"({"int":{"a":)" + deep + "}}", false, 1}});
    }
    {
        test::NotificationHarness contents(test::NotificationHarness::Document::Contents);
        Replay(contents, {{"contents", R"({"contents":[{"id":)" + deep + "}]}", false, 1}});
    }
    {
        test::SettingsHarness settings;
        Replay(settings, {{"settings", R"({"firebase_status":)" + deep + "}", false, 0}});
    }
    const test::ReadOutcome remote = test::RunRemoteConfigBody(R"({"a":)" + deep + "}");
    EXPECT_EQ(remote.fault, "");
    EXPECT_FALSE(remote.accepted);
    const test::ReadOutcome script = test::RunScript(R"({"frame":1,"click":)" + deep + "}\n");
    EXPECT_EQ(script.fault, "");
    EXPECT_FALSE(script.accepted);
}

// notifications.json nested 100,000 deep crashed every start, and leaderboard.json nested
// 300,000 deep crashed when a score was posted: both files are now refused whole.
TEST(FuzzRegression, DeeplyNestedServiceFilesAreRefusedBeforeTheyAreBuilt) {
    {
        test::ScratchDir dir;
        test::ScratchDir::Write(dir.path() / "notifications.json",
                                R"({"channel":)" + Nested(100000) + "}");
        engine::DesktopLocalNotifications notifications(dir.path());
        EXPECT_FALSE(notifications.LastNotificationIntent());
    }
    {
        test::ScratchDir dir;
        test::ScratchDir::Write(dir.path() / "leaderboard.json",
                                R"({"leaderboards":{"board":)" + Nested(300000) + "}}");
        engine::DesktopGameServices services(dir.path(), true, "ana");
        services.Initialize({});
        services.Activate();
        services.Authenticate(nullptr);
        services.ReportScore(42, "board", nullptr);
        const auto scores = services.Scores("board");
        ASSERT_EQ(scores.size(), 1u);
        EXPECT_EQ(scores[0].score, 42);
    }
}

} // namespace
