// The desktop game services: sign-in as the build says, after a delay on the main thread;
// the best score of each player kept in leaderboard.json; the leaderboard shown in an
// overlay with the app out of focus while it is up.
#include "platform/services/DesktopGameServices.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// Stands in for the leaderboard screen. It keeps what it was given and leaves the closing to the
// test, which calls the stored callback as the player would.
class RecordingOverlay : public GameServices::Overlay {
public:
    bool Open(const std::vector<GameServices::Entry>& shown, int player,
              std::function<void()> onClosed) override {
        // Refused attempts count too, but they leave the rows, the player's row and the callback
        // of the last successful opening untouched.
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
    // Not a possible row index, so a value read before any opening cannot pass for a real row.
    int playerRow = -2;
    std::function<void()> closed;
};

class FocusProbe : public engine::Behaviour {
public:
    void OnApplicationFocus(bool hasFocus) override {
        // The pair is the focus first and the frame second.
        changes.push_back({hasFocus, world().clock().frame});
    }
    std::vector<std::pair<bool, uint64_t>> changes;
};

class GameServicesTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test's name, so tests running side by side do
    // not share a leaderboard. It is cleared first in case an earlier run left one behind.
    GameServicesTest()
        : dir(std::filesystem::temp_directory_path() /
              ("tilvara_services_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dir);
        probe = t.world.CreateGameObject("Probe")->AddComponent<FocusProbe>();
    }
    ~GameServicesTest() override { std::filesystem::remove_all(dir); }

    // Initialize and Activate come before anything else, because sign-in fails on services that
    // were not activated. Each call makes a new object on the same folder, so what one object
    // reported reaches the next only through the file.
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
        // Waits at most 120 frames, two seconds at 60 a second. An empty result means that no
        // answer came, which differs from an answer of false.
        for (int i = 0; i < 120 && !answer; ++i)
            t.Step();
        return answer;
    }
    // Returns false both for a refused report and for one that was never answered. The check
    // before the loop fails if the callback runs inside ReportScore itself.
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
        // Parsing without exceptions turns a missing or broken file into a discarded value, so a
        // failed check reports it and no exception ends the test.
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
        // Stops two frames before the delay is over, and the four steps after it end two frames
        // past it. The answer may fall anywhere in that window, so rounding of the delay to frames
        // does not matter.
        t.Step(static_cast<int>(DesktopGameServices::SIGN_IN_SECONDS * 60) - 2);
        EXPECT_FALSE(answer) << "not yet";
        t.Step(4);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, succeeds);
        EXPECT_EQ(services->signedIn(), succeeds);
    }
    // Before activation nobody can sign in.
    DesktopGameServices inactive(dir, true, "ann");
    // The callback is still called with false; a caller is not left waiting for an answer.
    EXPECT_EQ(SignIn(inactive), std::optional<bool>(false));
}

TEST_F(GameServicesTest, SignInSettingTakesOnlyItsTwoWords) {
    // The match is exact: an empty text and a different case are errors and do not fall back to
    // one of the two answers.
    const std::pair<const char*, std::optional<bool>> cases[] = {{"succeed", true},
                                                                 {"fail", false},
                                                                 {"", std::nullopt},
                                                                 {"Succeed", std::nullopt},
                                                                 {"yes", std::nullopt}};
    for (const auto& [text, expected] : cases) {
        const engine::Result<bool> succeeds = DesktopGameServices::ParseSignIn(text);
        EXPECT_EQ(succeeds.ok(), expected.has_value()) << text;
        // The value is read only where parsing succeeded, since a failed result holds none.
        if (expected && succeeds) {
            EXPECT_EQ(*succeeds, *expected) << text;
        }
    }
}

TEST_F(GameServicesTest, ReportsKeepTheBestScoreOfEachPlayerInTheFile) {
    auto ann = Make(true, "ann");
    EXPECT_FALSE(Report(*ann, 50)) << "nobody signed in";
    EXPECT_FALSE(std::filesystem::exists(dir / "leaderboard.json"));
    ASSERT_EQ(SignIn(*ann), std::optional<bool>(true));
    EXPECT_TRUE(Report(*ann, 120));
    // The report succeeds although 80 does not replace 120; the file checked below still has 120
    // for ann.
    EXPECT_TRUE(Report(*ann, 80)) << "a lower score is no failure";
    auto bob = Make(true, "bob");
    ASSERT_TRUE(SignIn(*bob));
    EXPECT_TRUE(Report(*bob, 300));
    // Boards are kept apart: 20 on "other" neither touches nor is compared with bob's 300 on
    // "board".
    EXPECT_TRUE(Report(*bob, 20, "other"));

    const nlohmann::json file = File();
    EXPECT_EQ(file["leaderboards"]["board"], (nlohmann::json{{"ann", 120}, {"bob", 300}}));
    EXPECT_EQ(file["leaderboards"]["other"], (nlohmann::json{{"bob", 20}}));
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "leaderboard.json") << "no temporary file is left";
    // Ann's object also returns the 300 that bob's object reported, so Scores goes by the file and
    // not by what this object has sent. The order is best first, with ranks from 1.
    const auto scores = ann->Scores("board");
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].player, "bob");
    EXPECT_EQ(scores[0].rank, 1);
    EXPECT_EQ(scores[1].score, 120);
}

// A damaged leaderboard.json is moved aside whole, and the report starts a new one. The limit as
// a number: a file of 1 MB is read, one byte more is not this file.
TEST_F(GameServicesTest, ADamagedFileIsMovedAsideNotLost) {
    // A valid document of exactly `bytes` bytes, holding "old": 900 on "board".
    const auto ofSize = [](std::size_t bytes) {
        const std::string head = R"({"leaderboards":{"board":{"old":900}},"pad":")";
        // The 2 stands for the closing quote and brace, so head, padding and ending add up to
        // exactly the size asked for. The size must be at least that of head plus 2, or the
        // subtraction would wrap around.
        return head + std::string(bytes - head.size() - 2, 'x') + "\"}";
    };
    const struct {
        const char* name;
        std::string bytes;
        bool movedAside;
    } cases[] = {
        {"not JSON", "{ not json", true},
        {"a list", "[1]", true},
        {"no leaderboards", R"({"players":{"ann":5}})", true},
        {"1048576 bytes", ofSize(1048576), false},
        {"1048577 bytes", ofSize(1048577), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the services look for them.
        std::ofstream(dir / "leaderboard.json") << c.bytes;
        auto services = Make();
        ASSERT_TRUE(SignIn(*services));
        EXPECT_TRUE(Report(*services, 70));
        EXPECT_EQ(File()["leaderboards"]["board"]["ann"], 70);
        // The old entry survives only if the file was read and extended. After a move aside the
        // new file holds just the score of ann.
        EXPECT_EQ(File()["leaderboards"]["board"].contains("old"), !c.movedAside);
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().filename().string().rfind("leaderboard.json.bad-", 0) == 0)
                aside.push_back(entry.path().string());
        // Stops here on a wrong count, because aside[0] is read next.
        ASSERT_EQ(aside.size(), c.movedAside ? 1u : 0u);
        if (c.movedAside) {
            std::ifstream in(aside[0], std::ios::binary);
            std::stringstream kept;
            kept << in.rdbuf();
            EXPECT_EQ(kept.str(), c.bytes);
        }
    }
}

// A leaderboard.json that is there but cannot be read (a pipe, a device, a folder) is never
// written over, and reading it neither waits nor grows: the report fails and says which file.
TEST_F(GameServicesTest, AFileThatCannotBeReadIsLeftAloneAndTheReportFails) {
    const std::filesystem::path file = dir / "leaderboard.json";
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path& file);
    } cases[] = {
        {"a named pipe", [](const std::filesystem::path& f) { ::mkfifo(f.c_str(), 0644); }},
        // A zero device of the test's own (as root; else the machine's, which this user cannot
        // replace): a fault that wrote through the link must not reach /dev/zero.
        {"a link to a zero device",
         [](const std::filesystem::path& f) {
             const std::filesystem::path zero = f.parent_path() / "zero";
             // Making a device needs privileges. Where that fails, the link points to the
             // machine's own device. Either one delivers bytes without end, so a read without a
             // limit would never finish.
             const bool own = ::mknod(zero.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
             std::filesystem::create_symlink(own ? zero : std::filesystem::path("/dev/zero"), f);
         }},
        {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        c.make(file);
        // Looks at the link itself and not at its target, so a link replaced by a regular file
        // would be noticed below.
        const auto before = std::filesystem::symlink_status(file).type();
        auto services = Make();
        ASSERT_TRUE(SignIn(*services));
        // Cleared after the sign-in, so the message found below comes from the report.
        engine::Log::ClearRecent();
        EXPECT_FALSE(Report(*services, 70));
        EXPECT_TRUE(engine::Log::Contains("cannot read " + file.string()));
        EXPECT_TRUE(services->Scores("board").empty());
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before);
        size_t files = 0;
        // Everything except the helper device is counted, and only leaderboard.json may remain: no
        // copy moved aside and no temporary file.
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            files += entry.path().filename() == "zero" ? 0 : 1;
        EXPECT_EQ(files, 1u) << "nothing is made beside it";
        EXPECT_TRUE(!std::filesystem::exists(dir / "zero") ||
                    std::filesystem::is_character_file(dir / "zero"));
    }
}

// A name that is not UTF-8 is cleaned before it is a key, so each report finds the key the
// last one wrote; a file that names a player twice keeps the better score.
TEST_F(GameServicesTest, OneNameIsOneKeyWithTheBetterScore) {
    // Bytes that are not UTF-8 become the replacement character, ef bf bd. The cut-off sequence e2
    // 82 gives one, while ed a0 80, an encoded surrogate, gives three. The long name is cut at 32
    // bytes between characters: é takes two bytes, so sixteen fit. The literals are split before b
    // because the letter would otherwise be read as part of the hex escape.
    const std::pair<const char*, const char*> names[] = {
        {"caf\xe9", "caf\xef\xbf\xbd"},
        {"a\xff\xfe"
         "b",
         "a\xef\xbf\xbd\xef\xbf\xbd"
         "b"},
        {"\xe2\x82", "\xef\xbf\xbd"},
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"日本", "日本"},
        {"éééééééééééééééééééé", "éééééééééééééééé"},
    };
    for (const auto& [raw, clean] : names)
        EXPECT_EQ(DesktopGameServices::CleanName(raw), clean) << raw;

    // Each score comes from a new object, so the key must be found again in the file. 10 is stored
    // first, and 5 and then 7 must leave it as it is.
    for (const int64_t score : {10, 5, 7}) {
        auto services = Make(true, "caf\xe9");
        ASSERT_TRUE(SignIn(*services));
        EXPECT_TRUE(Report(*services, score));
    }
    std::ifstream in(dir / "leaderboard.json");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(File()["leaderboards"]["board"], (nlohmann::json{{"caf\xef\xbf\xbd", 10}}));
    size_t keys = 0;
    // A parsed object cannot show a repeated key, so the raw text is searched to prove that the
    // name was written once.
    for (size_t at = text.str().find("caf"); at != std::string::npos;
         at = text.str().find("caf", at + 1))
        ++keys;
    EXPECT_EQ(keys, 1u) << text.str();

    // Both kinds of repetition are covered. Ann appears three times in one board and keeps 9, the
    // best of 5, 9 and 2. The board itself appears twice and the two are merged, so bob keeps 3
    // over the later 1 and ann is not lost.
    std::ofstream(dir / "leaderboard.json")
        << R"({"leaderboards":{"board":{"ann":5,"bob":3,"ann":9,"ann":2},"board":{"bob":1}}})";
    auto services = Make(true, "ann");
    const auto scores = services->Scores("board");
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0].player, "ann");
    EXPECT_EQ(scores[0].score, 9);
    EXPECT_EQ(scores[1].score, 3);
}

TEST_F(GameServicesTest, TheLeaderboardShowsTheTopTenAndThePlayerAndHoldsTheFocusWhileUp) {
    std::filesystem::create_directories(dir);
    nlohmann::json board = nlohmann::json::object();
    // The scores run from 10 for p1 to 140 for p14, so the 5 reported for ann below ranks her
    // 15th, outside the top ten.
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

    // Runs a frame and then drops the changes seen so far, so the counts below start with the
    // opening.
    t.Step();
    probe->changes.clear();
    services->ShowLeaderboardUI();
    const uint64_t opened = t.frame();
    ASSERT_EQ(overlay.opens, 1);
    EXPECT_TRUE(services->IsShowingUI());
    ASSERT_EQ(overlay.rows.size(), 11u) << "the top ten, and the player below them";
    EXPECT_EQ(overlay.rows[0].player, "p14");
    EXPECT_EQ(overlay.rows[9].rank, 10);
    // Row indexes start at 0: the top ten fill rows 0 to 9 and ann follows in row 10, still with
    // her true rank of 15.
    EXPECT_EQ(overlay.playerRow, 10);
    EXPECT_EQ(overlay.rows[10].player, "ann");
    EXPECT_EQ(overlay.rows[10].rank, 15);
    services->ShowLeaderboardUI();
    EXPECT_EQ(overlay.opens, 1) << "one screen at a time";
    t.Step(5);
    ASSERT_EQ(probe->changes.size(), 1u);
    EXPECT_FALSE(probe->changes[0].first);
    // The request to show and the loss of focus are one frame apart.
    EXPECT_EQ(probe->changes[0].second, opened + 1);

    auto closed = overlay.closed;
    closed();
    // An overlay that reports its closing twice must not return the focus twice.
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
    // The text is copied before the loop because setenv may invalidate the pointer from getenv.
    // Afterwards the pointer only tells whether the variable was set at all.
    const std::string saved = before ? before : "";
    // Control characters are dropped, an empty name becomes "Player", and the name of 40 digits is
    // cut to 32.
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
    // Puts the variable back for the rest of the process; if it was not set before, it stays
    // unset.
    if (before)
        setenv("USER", saved.c_str(), 1);
}

} // namespace
