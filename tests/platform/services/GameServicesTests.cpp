// The desktop game services: sign-in as the build says, after a delay on the main thread;
// the best score of each player kept in leaderboard.json; the leaderboard shown in an
// overlay with the app out of focus while it is up.
#include "platform/services/DesktopGameServices.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/TestWorld.h"

namespace {

using engine::DesktopGameServices;
using engine::GameServices;

class RecordingOverlay : public GameServices::Overlay {
public:
    bool Open(const std::vector<GameServices::Entry>& shown, int player,
              std::function<void()> onClosed) override {
        ++opens;
        if (refuse)
            return false;
        rows = shown;
        playerRow = player;
        closed = std::move(onClosed);
        return true;
    }
    bool refuse = false;
    int opens = 0;
    std::vector<GameServices::Entry> rows;
    int playerRow = -2;
    std::function<void()> closed;
};

class FocusProbe : public engine::Behaviour {
public:
    void OnApplicationFocus(bool hasFocus) override {
        changes.push_back({hasFocus, world().clock().frame});
    }
    std::vector<std::pair<bool, uint64_t>> changes;
};

class GameServicesTest : public ::testing::Test {
protected:
    GameServicesTest()
        : dir(std::filesystem::temp_directory_path() /
              ("tilvara_services_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dir);
        probe = t.world.CreateGameObject("Probe")->AddComponent<FocusProbe>();
    }
    ~GameServicesTest() override { std::filesystem::remove_all(dir); }

    std::unique_ptr<DesktopGameServices> Make(bool signIn = true, std::string player = "ann") {
        auto services = std::make_unique<DesktopGameServices>(dir, signIn, std::move(player));
        services->Initialize({});
        services->Activate();
        return services;
    }
    // Signs in and steps until the answer has arrived; the answer.
    std::optional<bool> SignIn(DesktopGameServices& services) {
        std::optional<bool> answer;
        services.Authenticate([&answer](bool ok) { answer = ok; });
        for (int i = 0; i < 120 && !answer; ++i)
            t.Step();
        return answer;
    }
    bool Report(DesktopGameServices& services, int64_t score, const std::string& id = "board") {
        std::optional<bool> answer;
        services.ReportScore(score, id, [&answer](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "answered later, on the main thread";
        for (int i = 0; i < 120 && !answer; ++i)
            t.Step();
        return answer.value_or(false);
    }
    nlohmann::json File() {
        std::ifstream in(dir / "leaderboard.json");
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str(), nullptr, false);
    }

    test::TestWorld t;
    std::filesystem::path dir;
    FocusProbe* probe = nullptr;
};

TEST_F(GameServicesTest, SignInAnswersAsTheBuildSaysAfterADelay) {
    for (bool succeeds : {true, false}) {
        auto services = Make(succeeds);
        std::optional<bool> answer;
        services->Authenticate([&answer](bool ok) { answer = ok; });
        t.Step(static_cast<int>(DesktopGameServices::SIGN_IN_SECONDS * 60) - 2);
        EXPECT_FALSE(answer) << "not yet";
        t.Step(4);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, succeeds);
        EXPECT_EQ(services->signedIn(), succeeds);
    }
    // Before activation nobody can sign in.
    DesktopGameServices inactive(dir, true, "ann");
    EXPECT_EQ(SignIn(inactive), std::optional<bool>(false));
}

TEST_F(GameServicesTest, SignInSettingTakesOnlyItsTwoWords) {
    const std::pair<const char*, std::optional<bool>> cases[] = {{"succeed", true},
                                                                 {"fail", false},
                                                                 {"", std::nullopt},
                                                                 {"Succeed", std::nullopt},
                                                                 {"yes", std::nullopt}};
    for (const auto& [text, expected] : cases) {
        bool succeeds = !expected.value_or(true);
        EXPECT_EQ(DesktopGameServices::ParseSignIn(text, succeeds), expected.has_value()) << text;
        if (expected) {
            EXPECT_EQ(succeeds, *expected) << text;
        }
    }
}

TEST_F(GameServicesTest, ReportsKeepTheBestScoreOfEachPlayerInTheFile) {
    auto ann = Make(true, "ann");
    EXPECT_FALSE(Report(*ann, 50)) << "nobody signed in";
    EXPECT_FALSE(std::filesystem::exists(dir / "leaderboard.json"));
    ASSERT_EQ(SignIn(*ann), std::optional<bool>(true));
    EXPECT_TRUE(Report(*ann, 120));
    EXPECT_TRUE(Report(*ann, 80)) << "a lower score is no failure";
    auto bob = Make(true, "bob");
    ASSERT_TRUE(SignIn(*bob));
    EXPECT_TRUE(Report(*bob, 300));
    EXPECT_TRUE(Report(*bob, 20, "other"));

    const nlohmann::json file = File();
    EXPECT_EQ(file["leaderboards"]["board"], (nlohmann::json{{"ann", 120}, {"bob", 300}}));
    EXPECT_EQ(file["leaderboards"]["other"], (nlohmann::json{{"bob", 20}}));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "leaderboard.json") << "no temporary file is left";
    const auto scores = ann->Scores("board");
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].player, "bob");
    EXPECT_EQ(scores[0].rank, 1);
    EXPECT_EQ(scores[1].score, 120);
}

TEST_F(GameServicesTest, ADamagedFileIsMovedAsideNotLost) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "leaderboard.json") << "{ not json";
    auto services = Make();
    ASSERT_TRUE(SignIn(*services));
    EXPECT_TRUE(Report(*services, 70));
    std::ifstream aside(dir / "leaderboard.json.bad");
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), "{ not json");
    EXPECT_EQ(File()["leaderboards"]["board"]["ann"], 70);
}

TEST_F(GameServicesTest, TheLeaderboardShowsTheTopTenAndThePlayerAndHoldsTheFocusWhileUp) {
    std::filesystem::create_directories(dir);
    nlohmann::json board = nlohmann::json::object();
    for (int i = 1; i <= 14; ++i)
        board["p" + std::to_string(i)] = i * 10;
    std::ofstream(dir / "leaderboard.json")
        << nlohmann::json{{"leaderboards", {{"board", board}}}}.dump();
    RecordingOverlay overlay;
    auto services = Make(true, "ann");
    services->SetOverlay(&overlay);

    services->ShowLeaderboardUI();
    EXPECT_EQ(overlay.opens, 0) << "nobody signed in";
    ASSERT_TRUE(SignIn(*services));
    ASSERT_TRUE(Report(*services, 5, "board"));

    t.Step();
    probe->changes.clear();
    services->ShowLeaderboardUI();
    const uint64_t opened = t.frame();
    ASSERT_EQ(overlay.opens, 1);
    EXPECT_TRUE(services->IsShowingUI());
    ASSERT_EQ(overlay.rows.size(), 11u) << "the top ten, and the player below them";
    EXPECT_EQ(overlay.rows[0].player, "p14");
    EXPECT_EQ(overlay.rows[9].rank, 10);
    EXPECT_EQ(overlay.playerRow, 10);
    EXPECT_EQ(overlay.rows[10].player, "ann");
    EXPECT_EQ(overlay.rows[10].rank, 15);
    services->ShowLeaderboardUI();
    EXPECT_EQ(overlay.opens, 1) << "one screen at a time";
    t.Step(5);
    ASSERT_EQ(probe->changes.size(), 1u);
    EXPECT_FALSE(probe->changes[0].first);
    EXPECT_EQ(probe->changes[0].second, opened + 1);

    auto closed = overlay.closed;
    closed();
    closed();
    t.Step(5);
    EXPECT_FALSE(services->IsShowingUI());
    ASSERT_EQ(probe->changes.size(), 2u) << "focus comes back once";
    EXPECT_TRUE(probe->changes[1].first);

    // An overlay that cannot open leaves the focus where it is.
    overlay.refuse = true;
    services->ShowLeaderboardUI();
    EXPECT_FALSE(services->IsShowingUI());
    t.Step(5);
    EXPECT_EQ(probe->changes.size(), 2u);
}

TEST_F(GameServicesTest, ThePlayerIsNamedAfterTheAccount) {
    const char* before = std::getenv("USER");
    const std::string saved = before ? before : "";
    const std::pair<const char*, const char*> cases[] = {
        {"maria", "maria"},
        {"", "Player"},
        {"a\nb\tc", "abc"},
        {"0123456789012345678901234567890123456789", "01234567890123456789012345678901"},
    };
    for (const auto& [user, expected] : cases) {
        setenv("USER", user, 1);
        EXPECT_EQ(DesktopGameServices::LocalPlayerName(), expected) << user;
    }
    unsetenv("USER");
    EXPECT_EQ(DesktopGameServices::LocalPlayerName(), "Player");
    if (before)
        setenv("USER", saved.c_str(), 1);
}

} // namespace
