// Sign-in on demand, score report and the leaderboard display. The game services client is
// set up at start-up without signing anybody in; the first opening of the leaderboard signs
// the player in, and every opening posts the stored high score before the screen opens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/Singleton.h"
#include "platform/seq/Sequence.h"

namespace Orvo {

// Declares the build settings of the leaderboard: its identifier at the game services and
// the desktop stand-in's sign-in outcome.
void DeclareLeaderboardSettings();

class LeaderboardManager : public Singleton<LeaderboardManager> {
public:
    static constexpr const char* TYPE_NAME = "Orvo.LeaderboardManager";
    static constexpr const char* SETTING_LEADERBOARD_ID = "leaderboard_id";
    static constexpr const char* SETTING_SIGN_IN = "sign_in";
    static constexpr const char* DEFAULT_LEADERBOARD_ID = "tilvara_high_scores";

    LeaderboardManager();

    // Configures and activates the game services client; nobody is signed in here.
    void Configure();
    // Marks the screen type LEADERBOARD and starts the sign-in sequence.
    void Authenticate(std::function<void(bool)> onCompleted);
    engine::Sequence DoAuthenticate(std::function<void(bool)> onCompleted);
    // Signs in if needed, posts the high score and opens the leaderboard screen. A call while
    // an earlier one is still on its way does nothing.
    void ShowLeaderboard();
    engine::Sequence DoShowLeaderboard();
    // Reports `score` when signed in; answers false at once otherwise.
    void PostScore(int64_t score, std::function<void(bool)> onCompleted);

    bool hasInitialized() const { return m_HasInitialized; }
    bool showing() const { return m_Showing; }
    const std::string& leaderboardId() const { return m_LeaderboardId; }

private:
    static void MarkScreenType();

    bool m_HasInitialized = false;
    std::string m_LeaderboardId;
    // A show-leaderboard sequence is on its way.
    bool m_Showing = false;
};

} // namespace Orvo
