// What must always hold while the game runs, checked after every frame of a headless run
// (`--check`), for the random player and for bug reports: screens that cannot be up
// together, the game-over screen outside a lost game, a score that differs from the points
// of the game's placements, a saved game that would not restore the game on screen, and a
// game that does not settle once input stops. The first broken rule ends the run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/GridElementType.h"

namespace engine {
class World;
}

namespace Orvo::app {

class PlayChecker {
public:
    PlayChecker() = default;

    // Before the frame runs: the focus changes it will deliver.
    void BeforeFrame(int64_t frame, const std::vector<bool>& focusQueued);
    // After the frame ran, with the frames until the script's next input (none: it gave
    // all). Input that pauses for longer than the settling time has stopped: the game must
    // settle before the time is up. False once a rule is broken (see failure()).
    bool AfterFrame(int64_t frame, engine::World& world, std::optional<int64_t> nextInput);
    // True once the game settled after the last input: nothing more to check.
    bool done() const { return m_Done; }
    const std::string& failure() const { return m_Failure; }

    // The exit status of a run that broke a rule.
    static constexpr int EXIT_BROKEN_RULE = 4;
    // How long the game may take to settle once input stops, in seconds of game time.
    static constexpr double SETTLE_SECONDS = 15.0;
    static constexpr int64_t SETTLE_FRAMES = 15 * 60;

private:
    using Cells = std::array<bool, 64>;
    struct TrayBlock {
        std::vector<GridCoordinate> cells;
    };

    bool Fail(int64_t frame, const std::string& rule, const std::string& detail);
    bool CheckScreens(int64_t frame);
    bool CheckScore(int64_t frame);
    bool CheckSavedGame(int64_t frame);
    bool Settled() const;
    // The points of the placement from m_Before to `after`, or -1 when no tray block placed
    // anywhere explains the board that followed.
    int32_t PlacementPoints(const Cells& after) const;

    double m_InputEndTime = -1.0; // when the current pause in input began, or -1
    bool m_SettledInPause = false;
    bool m_Done = false;
    std::string m_Failure;

    unsigned m_PrevUp = 0; // the screens up after the previous frame

    // Score: what the game's placements earned since it began.
    bool m_Started = false;
    int m_PrevState = -1;
    bool m_WasPlacing = false;
    Cells m_Cells{};
    Cells m_Before{};
    std::vector<TrayBlock> m_BeforeTray;
    int32_t m_Expected = 0;
    bool m_Unsure = false; // a placement that began in a way the model cannot follow

    // Saved game: the snapshot written at the last focus loss during play.
    bool m_FocusLossQueued = false;
    bool m_SavedPending = false;
    int32_t m_SavedPlacedCount = 0;
};

} // namespace Orvo::app
