// The desktop stand-in for the game services client. Sign-in succeeds or fails as the build
// says, after a short delay of game time; reported scores are kept in leaderboard.json in the
// data folder (the best score of each player); the leaderboard screen is the game's own
// overlay, and while it is up the app counts as out of focus, as behind the real screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/GameServices.h"

namespace engine {

class DesktopGameServices : public GameServices {
public:
    static constexpr const char* FILE_NAME = "leaderboard.json";
    static constexpr double SIGN_IN_SECONDS = 0.6;
    static constexpr double REPORT_SECONDS = 0.3;
    static constexpr int TOP_ROWS = 10;
    static constexpr size_t MAX_PLAYER_NAME = 32;

    // Without a data folder the scores are kept in memory only. Answers are delivered through
    // the main-thread queue of the world that is current when they are asked for.
    DesktopGameServices(const std::filesystem::path& dataDir, bool signInSucceeds,
                        std::string playerName);

    // Reads the build setting's text: "succeed" or "fail"; false for anything else.
    [[nodiscard]] static bool ParseSignIn(std::string_view text, bool& succeeds);
    // The name of the user's account, or "Player" when it has none.
    static std::string LocalPlayerName();

    void Initialize(const Configuration& configuration) override;
    void SetDebugLogging(bool enabled) override;
    void Activate() override;
    void Authenticate(std::function<void(bool)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override;
    void ShowLeaderboardUI() override;
    bool IsShowingUI() const override { return m_ShowingUI; }

    bool signedIn() const { return m_SignedIn; }
    bool activated() const { return m_Activated; }
    const std::string& playerName() const { return m_Player; }
    // The stored scores of a leaderboard, best first (ties by player name).
    std::vector<Entry> Scores(const std::string& leaderboardId);
    const std::filesystem::path& path() const { return m_Path; }

private:
    // The stored document into `doc`; a damaged file is moved aside (never deleted) and
    // counts as empty. False when the file is there but cannot be read or moved aside.
    [[nodiscard]] bool Load(nlohmann::json& doc);
    // Keeps `score` when it beats the player's stored one; false when it could not be saved.
    [[nodiscard]] bool Store(const std::string& leaderboardId, int64_t score);
    void Closed(uint64_t session);

    std::filesystem::path m_Path;
    nlohmann::json m_Memory;
    bool m_SignInSucceeds;
    std::string m_Player;
    bool m_Initialized = false;
    bool m_DebugLogging = false;
    bool m_Activated = false;
    bool m_SignedIn = false;
    bool m_ShowingUI = false;
    // The leaderboard last reported to: the one the screen shows.
    std::string m_ShownBoard;
    uint64_t m_Session = 0;
};

} // namespace engine
