// The designers' tool: plays N games with the autoplay bot (tutorial skipped, nothing saved
// to disk) and reports game lengths, scores, how often each block kind came, how often a
// fresh tray had no block that fits, and the share of each colour on the board.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace Orvo::app {

class SimulationStats {
public:
    // Watches the game after each frame.
    void AfterFrame();
    int gamesFinished() const { return static_cast<int>(m_Scores.size()); }
    std::string Report() const;

private:
    std::vector<int> m_Scores;
    std::vector<int> m_Placements;
    std::map<std::string, int> m_Kinds;
    std::map<int, int64_t> m_Colours;
    int m_Trays = 0;
    int m_StuckTrays = 0;
    int32_t m_LastSpawned = 0;
    bool m_WasLost = false;
};

} // namespace Orvo::app
