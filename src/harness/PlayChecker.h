// What must always hold while the game runs, checked after every frame of a headless run
// (`--check`), for the random player and for bug reports. It reads the rules' state and what
// the player sees: screens that cannot be up together, the game-over screen outside a lost
// game, tray blocks drawn away from their slots, previews left on the board, full-screen ads
// that follow each other, a best score that goes down or scores stored before they were read,
// a release with no move that places a block, presses that must always work, a score that
// differs from the points of the model's placements, a picture at rest that is not the model's
// (cells, tray, score labels), a saved game that is not the model as it stood, and a game that
// does not settle once input stops. The first broken rule ends the run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/GridElementType.h"
#include "foundation/InterstitialType.h"
#include "platform/core/Math.h"

namespace engine {
class World;
}

namespace Orvo::app {

class PlayChecker {
public:
    PlayChecker() = default;

    // Before the frame runs: the focus changes it will deliver, the player's (the window's or
    // the script's) from `firstFromPlayer` on; those before it the stand-ins of an ad or of
    // the leaderboard queued for their own screens.
    void BeforeFrame(int64_t frame, const std::vector<bool>& focusQueued,
                     size_t firstFromPlayer = 0);
    // After the frame ran, with the frames until the script's next input (none: it gave
    // all). Input that pauses for longer than the settling time has stopped: the game must
    // settle before the time is up. False once a rule is broken (see failure()).
    bool AfterFrame(int64_t frame, engine::World& world, std::optional<int64_t> nextInput);
    // Once the run has left (focus lost, saves written): what is stored must still hold.
    bool AtExit(int64_t frame);
    // True once the game settled after the last input: nothing more to check.
    bool done() const { return m_Done; }
    const std::string& failure() const { return m_Failure; }

    // The exit status of a run that broke a rule.
    static constexpr int EXIT_BROKEN_RULE = 4;
    // How long the game may take to settle once input stops, in seconds of game time.
    static constexpr double SETTLE_SECONDS = 15.0;
    static constexpr int64_t SETTLE_FRAMES = 15 * 60;
    // No full-screen ad opens this soon after another closed (seconds of game time), but
    // one that a press, a loss or a return made after the close asked for.
    static constexpr double AD_MOMENT_SECONDS = 0.5;
    // How far a tray block at rest may stand from its slot (world units).
    static constexpr float SLOT_TOLERANCE = 0.05f;
    // How long a press of a leaderboard button may wait for the leaderboard (seconds).
    static constexpr double PRESS_WAIT_SECONDS = 15.0;
    // The spawn count of a game's first random tray after the tutorial: its three trays of
    // three count.
    static constexpr int32_t SPAWNS_AFTER_TUTORIAL = 9;

private:
    struct Finger {
        int id = -1;
        engine::Vec2 pressedAt;
        bool moved = false;
    };

    bool Fail(int64_t frame, const std::string& rule, const std::string& detail);
    bool CheckStoredScores(int64_t frame);
    bool CheckScreens(int64_t frame);
    bool CheckInterstitials(int64_t frame, engine::World& world);
    bool CheckPresses(int64_t frame, engine::World& world);
    bool CheckTrayDrawn(int64_t frame);
    bool CheckTaps(int64_t frame);
    bool CheckSpawnCount(int64_t frame);
    bool CheckScore(int64_t frame);
    bool CheckModelShown(int64_t frame);
    bool CheckSavedGame(int64_t frame);
    bool Settled() const;
    // Follows the frame's touches: which fingers moved since they went down.
    void TrackFingers();

    double m_InputEndTime = -1.0; // when the current pause in input began, or -1
    bool m_SettledInPause = false;
    bool m_Done = false;
    std::string m_Failure;
    double m_Now = 0.0;

    unsigned m_PrevUp = 0; // the screens up after the previous frame

    // Stored scores: as the run found them, and the best seen stored since.
    bool m_StoredRead = false;
    int32_t m_StartBest = 0;
    int32_t m_StartLast = 0;
    bool m_StartInTutorial = false;
    int32_t m_BestStored = 0;
    bool m_LeftStartUp = false;

    // Full-screen ads: what is up, and what each kind of ad needs before it may open.
    bool m_AdUp = false;
    InterstitialType m_AdType = InterstitialType::NONE;
    double m_AdClosedAt = -1e9;
    bool m_FirstEnterShown = false;
    bool m_GameOverOwed = false;
    double m_LossAt = -1e9;
    int m_HomeOwed = 0;
    double m_HomePressedAt = -1e9;
    bool m_LostFocusOwed = false;
    // The frames of the last return from an ordinary leave and of the last ad's close.
    int64_t m_ReturnedFrame = -1;
    int64_t m_AdClosedFrame = -1;
    bool m_ReturnedThisFrame = false;
    int m_AwayDepth = 0; // the player's leaves that have not come back yet
    bool m_AwayOrdinary = false;
    bool m_InLoseWindow = false;
    int m_LoseWindowAds = 0;
    double m_AdOpenedAt = -1e9;

    // Presses that always work (pause, sound) and the leaderboard presses that may wait.
    bool m_PressesSeen = false;
    int m_PausePresses = 0;
    int m_SoundPresses = 0;
    int m_HomePresses = 0;
    std::array<int, 3> m_LeaderboardPresses{};
    bool m_MenuOpenBefore = false;
    bool m_MenuAnimatingBefore = false;
    bool m_BoardHiddenBefore = false;
    bool m_VendorUpBefore = false;
    bool m_SoundOnBefore = false;
    double m_LeaderboardOwedSince = -1.0;

    // Tray blocks: where each was drawn after the previous frame.
    std::array<engine::Vec3, 3> m_TrayDrawnAt{};
    std::array<bool, 3> m_TrayHad{};
    std::array<Finger, 4> m_Fingers{};

    // The spawn count of a game that began with the tutorial.
    bool m_TutorialSeen = false;

    // Score: what the model's placements earned since the game began.
    bool m_Started = false;
    int m_PrevState = -1;
    bool m_WasPlacing = false;
    int32_t m_Expected = 0;

    // Saved game: the snapshot written at the last focus loss during play.
    bool m_FocusLossQueued = false;
    bool m_PlayingBeforeFrame = false;
    bool m_SavedPending = false;
    int32_t m_SavedPlacedCount = 0;
};

} // namespace Orvo::app
