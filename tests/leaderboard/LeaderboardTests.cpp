// Sign-in on demand, the score report and the leaderboard screen, in the play scene: with a
// game services client the test answers, and with the desktop stand-in and its list popup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "harness/ScreensDocument.h"
#include "input/PlayerInput.h"
#include "leaderboard/LeaderboardManager.h"
#include "leaderboard/LeaderboardPopup.h"
#include "platform/core/Log.h"
#include "platform/render/ui/Text.h"
#include "platform/services/DesktopGameServices.h"
#include "screens/ScreensScene.h"

namespace {

using Orvo::LeaderboardManager;
using Orvo::ScreenType;

// Matches whole lines exactly, so a message with extra text around it counts as missing. The
// search covers everything RecentLines still holds, not just what the last step logged; a test
// that expects a line to be absent has to clear the log first.
bool Logged(const std::string& line) {
    const auto lines = engine::Log::RecentLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Dereferences the instance without a check, so the tests call it after their scene has been
// built.
LeaderboardManager& Manager() {
    return *LeaderboardManager::Instance();
}

TEST(LeaderboardTest, StartUpSetsTheClientUpWithoutSigningIn) {
    // Declared before the scene and therefore destroyed after it, so the client is still there
    // while the scene is torn down. The tests below that make their own client keep the same
    // order.
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    EXPECT_TRUE(services.initialized);
    EXPECT_TRUE(services.debugLogging);
    EXPECT_TRUE(services.activated);
    EXPECT_EQ(services.signIns, 0);
    EXPECT_FALSE(Manager().hasInitialized());
    EXPECT_EQ(Manager().leaderboardId(), "tilvara_high_scores");
}

TEST(LeaderboardTest, WithoutAHighScoreTheSignInIsAllThatHappens) {
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    Manager().ShowLeaderboard();
    // The screen type changes with the call itself, before the sign-in is answered, and the last
    // check of this test shows it stays that way although no list opens.
    EXPECT_EQ(scene.manager().screenType(), ScreenType::LEADERBOARD);
    ASSERT_EQ(services.signIns, 1);
    scene.Wait(0.5);
    EXPECT_TRUE(Manager().showing()) << "waiting for the sign-in";
    // The fake holds the sign-in until the test answers it. Two frames then pass before the
    // effects are checked.
    services.AnswerSignIn(true);
    scene.s.t.Step(2);
    EXPECT_TRUE(Logged("Authentication successful"));
    EXPECT_TRUE(Manager().hasInitialized());
    EXPECT_FALSE(Manager().showing());
    // With no high score stored there is nothing to report, and since the list opens on a report's
    // answer, it is not shown either.
    EXPECT_TRUE(services.reports.empty());
    EXPECT_EQ(services.shows, 0);
    EXPECT_EQ(scene.manager().screenType(), ScreenType::LEADERBOARD);
}

// The leaderboard opens once the report is answered, whatever the answer.
TEST(LeaderboardTest, WithAHighScoreItIsReportedAndTheScreenOpensAfterTheAnswer) {
    // Each round builds its own client and scene, so the counts of sign-ins, reports and shows
    // start from zero for both outcomes.
    for (bool reported : {true, false}) {
        SCOPED_TRACE(reported ? "report succeeds" : "report fails");
        engine::FakeGameServices services;
        test::ScreensScene scene(services);
        scene.s.t.prefs.SetInt("prefs_high_score", 900);
        Manager().ShowLeaderboard();
        services.AnswerSignIn(true);
        scene.s.t.Step(2);
        ASSERT_EQ(services.reports.size(), 1u);
        EXPECT_EQ(services.reports[0].score, 900);
        EXPECT_EQ(services.reports[0].leaderboardId, "tilvara_high_scores");
        // Half a second without an answer rules out a list that opens on a timer or straight after
        // the sign-in.
        scene.Wait(0.5);
        EXPECT_EQ(services.shows, 0) << "waiting for the report's answer";
        services.AnswerReport(reported);
        scene.s.t.Step(2);
        EXPECT_TRUE(Logged(reported ? "Reported score successfully" : "Failed to report score"));
        EXPECT_EQ(services.shows, 1);
        EXPECT_EQ(scene.manager().screenType(), ScreenType::LEADERBOARD);

        // Signed in: the next opening posts the high score again without a sign-in.
        scene.s.t.prefs.SetInt("prefs_high_score", 950);
        Manager().ShowLeaderboard();
        EXPECT_EQ(services.signIns, 1);
        // The second report is there without a frame step: once signed in, the score is posted
        // within the ShowLeaderboard call. The sign-in count stays at 1.
        ASSERT_EQ(services.reports.size(), 2u);
        EXPECT_EQ(services.reports[1].score, 950);
        services.AnswerReport(true);
        scene.s.t.Step(2);
        // One show from each opening, also in the round whose first report failed.
        EXPECT_EQ(services.shows, 2);
    }
}

TEST(LeaderboardTest, AFailedSignInShowsNothingAndTheNextOpeningTriesAgain) {
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    scene.s.t.prefs.SetInt("prefs_high_score", 40);
    Manager().ShowLeaderboard();
    services.AnswerSignIn(false);
    scene.s.t.Step(2);
    EXPECT_TRUE(Logged("Authentication failed"));
    EXPECT_FALSE(Manager().hasInitialized());
    // A failed sign-in has to end the opening as well; the second ShowLeaderboard below then
    // starts sign-in number 2 instead of waiting on the first.
    EXPECT_FALSE(Manager().showing());
    EXPECT_TRUE(services.reports.empty());
    EXPECT_EQ(services.shows, 0);

    Manager().ShowLeaderboard();
    EXPECT_EQ(services.signIns, 2);
    services.AnswerSignIn(true);
    scene.s.t.Step(2);
    EXPECT_EQ(services.reports.size(), 1u);

    // A failed sign-in also ends an earlier success.
    bool outcome = true;
    // Called directly while the manager is still signed in from the answer above. The outcome
    // starts as true, so finding false afterwards proves that the callback ran and passed the
    // failure on.
    Manager().Authenticate([&outcome](bool ok) { outcome = ok; });
    services.AnswerSignIn(false);
    scene.s.t.Step(2);
    EXPECT_FALSE(outcome);
    EXPECT_FALSE(Manager().hasInitialized());
}

TEST(LeaderboardTest, TwoQuickPressesGiveOneSignInAndOneList) {
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    scene.s.t.prefs.SetInt("prefs_high_score", 77);
    scene.s.manager().ShowHome();
    // Gives the home screen time to come up before its button is pressed.
    scene.Wait(3.0);
    ASSERT_TRUE(scene.Click("HomeLeaderboardButton"));
    scene.s.t.Step();
    // This press comes one frame after the first, while the sign-in is still unanswered, and must
    // not start another one.
    ASSERT_TRUE(scene.Click("HomeLeaderboardButton"));
    EXPECT_EQ(services.signIns, 1);
    services.AnswerSignIn(true);
    scene.s.t.Step(2);
    ASSERT_EQ(services.reports.size(), 1u);
    services.AnswerReport(true);
    scene.s.t.Step(2);
    EXPECT_EQ(services.shows, 1);
    // Counts requests still waiting for an answer. A duplicate started by the second press would
    // be left here even if it had not yet opened a list.
    EXPECT_EQ(services.pendingSignIns() + services.pendingReports(), 0u);
}

TEST(LeaderboardTest, PostScoreWithNobodySignedInAnswersFalseAtOnce) {
    engine::FakeGameServices services;
    test::ScreensScene scene(services);
    // Other tests in this process make a report fail and log the same line, which would break the
    // check for its absence at the end.
    engine::Log::ClearRecent();
    int answers = 0;
    bool outcome = true;
    Manager().PostScore(500, [&](bool ok) {
        ++answers;
        outcome = ok;
    });
    // No frame is stepped between the call and this check, so the callback has to run exactly once
    // inside PostScore. The outcome starts as true to show that false was really delivered.
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(services.reports.empty());
    EXPECT_FALSE(Logged("Failed to report score"));
}

// The desktop stand-in in the play scene, with a list of other players on file.
struct DesktopScene {
    // Members are initialized in declaration order: dir, services, scene. Prepare runs while
    // services is being built, so the score file is on disk before the client exists, and dir must
    // stay declared ahead of it. Process id and test name in the path keep parallel runs apart.
    explicit DesktopScene(bool signIn = true)
        : dir(std::filesystem::temp_directory_path() /
              ("tilvara_board_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          services(Prepare(dir), signIn, "tester"), scene(services) {}
    ~DesktopScene() { std::filesystem::remove_all(dir); }

    // Clears what an aborted run with the same path may have left, then writes a new file. The
    // path is handed back so the call can sit in the initializer list; the reference stays valid
    // because it refers to the dir member.
    static const std::filesystem::path& Prepare(const std::filesystem::path& path) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        nlohmann::json board = nlohmann::json::object();
        // Twelve players with 100 to 1200 points: player0 gets 100 * 1 and player11 gets 100 * 12.
        for (int i = 0; i < 12; ++i)
            board["player" + std::to_string(i)] = 100 * (i + 1);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the client can read the file.
        std::ofstream(path / "leaderboard.json")
            << nlohmann::json{{"leaderboards", {{"tilvara_high_scores", board}}}}.dump();
        return path;
    }

    Orvo::LeaderboardPopup& Popup() {
        return *scene.world().FindObjectOfType<Orvo::LeaderboardPopup>(true);
    }
    // Builds a new document on each call, so it describes the screens at that moment and has to be
    // asked again after a change.
    nlohmann::json Screens() {
        nlohmann::json doc;
        Orvo::app::DescribeHomeAndGameOver(doc);
        return doc;
    }
    // Opens the list and steps until it has slid in; the frame in which it opened.
    uint64_t Open() {
        Manager().ShowLeaderboard();
        for (int i = 0; i < 120 && !services.IsShowingUI(); ++i)
            scene.s.t.Step();
        // Taken before the wait for the slide, so it can be compared with the frame of a focus
        // change. If the list fails to open within 120 frames the last frame is returned, which is
        // why callers check IsShowingUI themselves.
        const uint64_t opened = scene.s.t.frame();
        scene.Wait(1.0);
        return opened;
    }

    std::filesystem::path dir;
    engine::DesktopGameServices services;
    test::ScreensScene scene;
};

// Records each focus message with the frame it arrived in. It has to be in the world before the
// list opens, or the loss of focus goes unrecorded.
class FocusProbe : public engine::Behaviour {
public:
    void OnApplicationFocus(bool hasFocus) override {
        changes.push_back({hasFocus, world().clock().frame});
    }
    std::vector<std::pair<bool, uint64_t>> changes;
};

TEST(LeaderboardTest, TheDesktopListOpensWithThePlayerMarkedAndGivesFocusBackOnceWhenClosed) {
    DesktopScene d;
    d.scene.s.t.prefs.SetInt("prefs_high_score", 1050);
    auto* probe = d.scene.world().CreateGameObject("FocusProbe")->AddComponent<FocusProbe>();
    const uint64_t opened = d.Open();
    ASSERT_TRUE(d.services.IsShowingUI());
    ASSERT_EQ(probe->changes.size(), 1u);
    EXPECT_FALSE(probe->changes[0].first);
    EXPECT_EQ(probe->changes[0].second, opened + 1) << "focus goes in the frame after it opens";

    Orvo::LeaderboardPopup& popup = d.Popup();
    EXPECT_TRUE(popup.gameObject().activeInHierarchy());
    // The file holds twelve players and the tester makes thirteen, but the list has room for ten.
    EXPECT_EQ(popup.shownRows(), 10);
    EXPECT_EQ(popup.markedRow(), 2) << "1050 is third, after 1200 and 1100";
    EXPECT_EQ(popup.m_Rows[2].player->text, "tester (you)");
    EXPECT_EQ(popup.m_Rows[2].score->text, "1050");
    EXPECT_EQ(popup.m_Rows[0].rank->text, "1");
    EXPECT_EQ(popup.m_Rows[0].score->text, "1200");
    EXPECT_TRUE(d.Screens()["screens"]["leaderboard"].get<bool>());
    EXPECT_EQ(d.Screens()["screenType"], "LEADERBOARD");

    ASSERT_TRUE(d.scene.Click("LeaderboardCloseButton"));
    // A second press on a list that is already closing must not give the focus back twice; the
    // count of two changes below checks that.
    ASSERT_TRUE(d.scene.Click("LeaderboardCloseButton"));
    for (int i = 0; i < 60 && d.services.IsShowingUI(); ++i)
        d.scene.s.t.Step();
    EXPECT_FALSE(d.services.IsShowingUI());
    // Leaves time for a late second focus message to arrive before the changes are counted.
    d.scene.Wait(1.0);
    EXPECT_FALSE(d.Screens()["screens"]["leaderboard"].get<bool>());
    ASSERT_EQ(probe->changes.size(), 2u) << "focus comes back exactly once";
    EXPECT_TRUE(probe->changes[1].first);
    // The client keeps the plain name; the "(you)" mark belongs to the popup's row.
    EXPECT_EQ(d.services.Scores("tilvara_high_scores")[2].player, "tester");
}

// While the list is up the game behind it takes no touch and no back key; the back key
// closes the list instead.
TEST(LeaderboardTest, WhileTheDesktopListIsUpTheGameTakesNoTouchesAndNoBackKey) {
    DesktopScene d;
    test::PlayScene& s = d.scene.s;
    // Some high score is needed here: without one the flow ends at the sign-in and no list would
    // open.
    s.t.prefs.SetInt("prefs_high_score", 10);
    s.t.prefs.SetInt("prefs_rated_5_stars", 0);
    auto* probe = d.scene.world().CreateGameObject("FocusProbe")->AddComponent<FocusProbe>();
    d.Open();
    ASSERT_TRUE(d.services.IsShowingUI());

    const engine::Vec2 slot = test::PlayScene::ToScreen(s.SlotPosition(0));
    s.input.FingerDown(0, slot);
    s.t.Step(2);
    EXPECT_FALSE(s.manager().m_Input->hasSelected()) << "the tray is behind the list";
    // The finger is lifted before the back key is tried, so no touch is left over to affect the
    // second half.
    s.input.FingerUp(0, slot);
    s.t.Step(2);

    s.input.BackKeyReleased();
    for (int i = 0; i < 60 && d.services.IsShowingUI(); ++i)
        s.t.Step();
    EXPECT_FALSE(d.services.IsShowingUI()) << "the back key closes the list";
    d.scene.Wait(1.0);
    EXPECT_FLOAT_EQ(d.scene.GridX(), 0.0f) << "the back key did not reach the game";
    EXPECT_EQ(s.manager().m_Rating->state(), GUIRating::State::HIDING);
    // One change when the list took the focus and one when the back key closed it.
    EXPECT_EQ(probe->changes.size(), 2u);
}

} // namespace
