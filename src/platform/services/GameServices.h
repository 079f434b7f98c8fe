// The game services client as the game reaches it through the platform's social interface:
// configuration and activation, sign-in of the local player, score reports to a leaderboard
// and the service's own leaderboard screen. Answers arrive asynchronously on the main thread.
// Implementations: DesktopGameServices (a local leaderboard file) and FakeGameServices (tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameServices {
public:
    // The client configuration; the game uses the default one, with no extra options.
    struct Configuration {};

    // One row of a leaderboard: its rank (1 for the best), the player and the score.
    struct Entry {
        int rank = 0;
        std::string player;
        int64_t score = 0;
    };

    // Draws a leaderboard screen over the game for a client that has none of its own. Open
    // returns false when it cannot show the list now; otherwise it calls `closed` exactly
    // once, when the player has closed the screen and it is gone.
    class Overlay {
    public:
        virtual ~Overlay() = default;
        [[nodiscard]] virtual bool Open(const std::vector<Entry>& rows, int playerRow,
                                        std::function<void()> closed) = 0;
    };

    virtual ~GameServices() = default;

    virtual void Initialize(const Configuration& configuration) = 0;
    virtual void SetDebugLogging(bool enabled) = 0;
    // Makes this client the platform's social provider; the operations below need it.
    virtual void Activate() = 0;
    // Signs the local player in; `done` is called once with the outcome.
    virtual void Authenticate(std::function<void(bool)> done) = 0;
    // Reports a score to the leaderboard `leaderboardId`; `done` is called once with the outcome.
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool)> done) = 0;
    // Opens the service's leaderboard screen over the game.
    virtual void ShowLeaderboardUI() = 0;
    // A screen of the service is over the game: touches and the back key belong to it.
    virtual bool IsShowingUI() const = 0;

    void SetOverlay(Overlay* overlay) { m_Overlay = overlay; }
    Overlay* overlay() const { return m_Overlay; }

private:
    Overlay* m_Overlay = nullptr;
};

} // namespace engine
