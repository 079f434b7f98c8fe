/*
 * Gathers statistics while games are played and prints them as text. AfterFrame polls the game
 * manager, the spawner and the board, and compares what it sees with the state remembered from its
 * previous call to notice a lost game or a fresh tray. It therefore has to run often enough to see
 * each change by itself. Report only reads the totals.
 */
#include "app/Simulator.h"

#include <algorithm>
#include <cstdio>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "game/GameManager.h"

namespace Orvo::app {
namespace {

// Sorts its own copy, so the caller's list keeps its order. The rank is rounded to the nearest
// index: for five values and p 0.90, 3.6 rounds to index 4, the largest.
int Percentile(std::vector<int> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t i = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

const char* ColourName(int type) {
    static const char* names[] = {"Gray", "Blue",  "Yellow", "Red",
                                  "Pink", "Green", "Cyan",   "Purple"};
    return type >= 0 && type < 8 ? names[type] : "?";
}

} // namespace

void SimulationStats::AfterFrame() {
    if (!GameManager::s_InstanceExists())
        return;
    GameManager* gm = GameManager::Instance();
    BlockSpawner* spawner = gm->spawner();
    Board* board = gm->board();
    if (!spawner || !board)
        return;
    const bool lost = gm->state() == GameState::Lose;
    // Counts only the change into the lost state; otherwise a game would be recorded again on
    // every frame it stays lost.
    if (lost && !m_WasLost) {
        m_Scores.push_back(gm->losingScore);
        m_Placements.push_back(gm->placedBlockCount());
    }
    m_WasLost = lost;

    // A fresh tray: the spawn count grew by three and every slot holds a block.
    const int32_t spawned = spawner->spawnedCount();
    if (spawned == m_LastSpawned + 3 && spawner->GetBlock(0) && spawner->GetBlock(1) &&
        spawner->GetBlock(2)) {
        ++m_Trays;
        bool any = false;
        for (int i = 0; i < 3; ++i) {
            Block* b = spawner->GetBlock(i);
            ++m_Kinds[b->Id()];
            // Once one block fits, the board is not asked again, but the loop still counts the
            // kinds of all three.
            any = any || board->CheckIfAvailableForBlock(*b);
        }
        if (!any)
            ++m_StuckTrays;
        // Adds the whole board at each fresh tray, so a cell that stays filled over four trays
        // counts four times.
        for (const auto& [type, count] : board->typeCountDictionary())
            m_Colours[static_cast<int>(type)] += count;
    }
    // Follows the count on any change, also one that was no fresh tray, such as a drop, so that
    // the next growth by three is measured from the right value.
    if (spawned != m_LastSpawned)
        m_LastSpawned = spawned;
}

std::string SimulationStats::Report() const {
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "games: %zu\n", m_Scores.size());
    out += line;
    for (const auto& [label, values] :
         {std::pair{"score", &m_Scores}, std::pair{"placements per game", &m_Placements}}) {
        std::snprintf(line, sizeof line, "%s: p10 %d, p50 %d, p90 %d, p99 %d, max %d\n", label,
                      Percentile(*values, 0.10), Percentile(*values, 0.50),
                      Percentile(*values, 0.90), Percentile(*values, 0.99),
                      values->empty() ? 0 : *std::max_element(values->begin(), values->end()));
        out += line;
    }
    std::snprintf(line, sizeof line, "fresh trays: %d, with no block that fits: %d (%.2f %%)\n",
                  m_Trays, m_StuckTrays, m_Trays ? 100.0 * m_StuckTrays / m_Trays : 0.0);
    // The zero check avoids a division by zero before the first tray; 3 stuck trays out of 200
    // print as 1.50 %.
    out += line;
    int totalKinds = 0;
    for (const auto& [id, n] : m_Kinds)
        totalKinds += n;
    out += "block kinds:\n";
    for (const auto& [id, n] : m_Kinds) {
        std::snprintf(line, sizeof line, "  %-12s %7d  %5.2f %%\n", id.c_str(), n,
                      totalKinds ? 100.0 * n / totalKinds : 0.0);
        out += line;
    }
    // The shares are of all coloured cells counted, not of the board's size, so empty cells play
    // no part.
    int64_t totalColours = 0;
    for (const auto& [type, n] : m_Colours)
        totalColours += n;
    out += "colours on the board (cells at each fresh tray):\n";
    for (const auto& [type, n] : m_Colours) {
        std::snprintf(line, sizeof line, "  %-7s %5.2f %%\n", ColourName(type),
                      totalColours
                          ? 100.0 * static_cast<double>(n) / static_cast<double>(totalColours)
                          : 0.0);
        out += line;
    }
    return out;
}

} // namespace Orvo::app
