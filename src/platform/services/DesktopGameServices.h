// The desktop stand-in for the game services client. Sign-in succeeds or fails as the build
// says, after a short delay of game time; reported scores are kept in leaderboard.json in the
// data folder (the best score of each player); the leaderboard screen is the game's own
// overlay, and while it is up the app counts as out of focus, as behind the real screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/GameServices.h"

#include "platform/core/Result.h"

namespace engine {

class DesktopGameServices : public GameServices {
public:
    static constexpr const char* FILE_NAME = "leaderboard.json";
    static constexpr double SIGN_IN_SECONDS = 0.6;
    static constexpr double REPORT_SECONDS = 0.3;
    static constexpr int TOP_ROWS = 10;
    static constexpr size_t MAX_PLAYER_NAME = 32;
    // The largest leaderboard.json that is read (some ten thousand players); a larger one is
    // not this file and is moved aside.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 1u << 20;

    // Without a data folder the scores are kept in memory only. Answers are delivered through
    // the main-thread queue of the world that is current when they are asked for.
    DesktopGameServices(const std::filesystem::path& dataDir, bool signInSucceeds,
                        std::string playerName);

    // Reads the build setting's text: whether sign-in succeeds for "succeed" or "fail";
    // anything else fails.
    static Result<bool> ParseSignIn(std::string_view text);
    // The name of the user's account, or "Player" when it has none.
    static std::string LocalPlayerName();
    // A name fit for one line of a list and for a key of the file: control characters
    // dropped, bytes that are not UTF-8 replaced with U+FFFD, at most MAX_PLAYER_NAME bytes.
    static std::string CleanName(std::string_view name);
    // leaderboard.json read: the best score of each player on each leaderboard (a player named
    // twice keeps the better score). Nothing when the text is not such a document.
    using Boards = std::map<std::string, std::map<std::string, int64_t>>;
    [[nodiscard]] static std::optional<Boards> ParseFile(const std::string& text);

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
    // The stored scores into `boards`; a damaged file is moved aside (never deleted) and
    // counts as empty. False when the file is there but cannot be read (not a regular file, no
    // permission) or moved aside: it is never written over then.
    [[nodiscard]] bool Load(Boards& boards);
    // Keeps `score` when it beats the player's stored one; false when it could not be saved.
    [[nodiscard]] bool Store(const std::string& leaderboardId, int64_t score);
    void Closed(uint64_t session);

    std::filesystem::path m_Path;
    Boards m_Memory;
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
