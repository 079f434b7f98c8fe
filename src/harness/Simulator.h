// The designers' tool: plays N games with the autoplay bot (tutorial skipped, nothing saved
// to disk) and reports game lengths, scores, how often each block kind came, how often a
// fresh tray had no block that fits, and the share of each colour on the board.
//
// Two paths give the same games and the same report for a seed: SimulateByRules plays on
// the rules' model alone (rules/: board, tray, score, the placement step, and the bot's
// choice; no scene, no animation, no waits), fast enough for thousands of games; the animated
// path runs the whole game frame by frame with the bot dragging blocks as a player does, and
// watches the game's model after each frame. They agree because the game's placements are
// the same model's steps, and the spawner's draws are the only ones on the random source's
// game stream (effects draw from a stream of their own).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "board/GridElementType.h"
#include "rules/Placement.h"

namespace Orvo::app {

class SimulationStats {
public:
    // The animated path: watches the game after each frame.
    void AfterFrame();

    // A tray of three new blocks, with the colour counts the spawner saw once it had drawn
    // them, and whether any of them fits the board the player faces with it (after the
    // lines of the placement that emptied the tray have broken).
    void AddFreshTray(const std::array<std::string_view, 3>& kinds, bool anyFits,
                      const std::map<GridElementType, int32_t>& counts);
    void AddLostGame(int score, int placements);
    // Keeps the model as every placement left it (board, tray, score), to show that both
    // paths play the same games step by step.
    void TraceModels() { m_Tracing = true; }
    void AddModel(const rules::BoardModel& board, const rules::TrayModel& tray,
                  const rules::ScoreModel& score);
    const std::vector<std::string>& models() const { return m_Models; }

    int gamesFinished() const { return static_cast<int>(m_Scores.size()); }
    std::string Report() const;

private:
    std::vector<int> m_Scores;
    std::vector<int> m_Placements;
    std::map<std::string, int, std::less<>> m_Kinds;
    std::map<int, int64_t> m_Colours;
    int m_Trays = 0;
    int m_StuckTrays = 0;
    bool m_Tracing = false;
    std::vector<std::string> m_Models;

    // Watching the animated game.
    int32_t m_LastSpawned = 0;
    bool m_WasLost = false;
    bool m_WasPlacing = false;
    bool m_TrayPending = false;
    std::array<std::string, 3> m_PendingKinds;
    std::map<GridElementType, int32_t> m_PendingCounts;
};

// Plays `games` games by the rules from the random source's current seed into `stats`, and
// answers the report.
void PlayByRules(int games, SimulationStats& stats);
std::string SimulateByRules(int games);

} // namespace Orvo::app
