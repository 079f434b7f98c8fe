#include "harness/Simulator.h"

#include <algorithm>
#include <cstdio>

#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "game/GameManager.h"
#include "harness/AutoPlayer.h"
#include "harness/BoardMask.h"
#include "scenes/GameData.h"
#include "score/ScoreController.h"

namespace Orvo::app {
namespace {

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

void SimulationStats::AddFreshTray(const std::array<std::string_view, 3>& kinds, bool anyFits,
                                   const std::map<GridElementType, int32_t>& counts) {
    ++m_Trays;
    for (std::string_view id : kinds) {
        auto it = m_Kinds.find(id);
        if (it == m_Kinds.end())
            it = m_Kinds.emplace(std::string(id), 0).first;
        ++it->second;
    }
    if (!anyFits)
        ++m_StuckTrays;
    for (const auto& [type, count] : counts)
        m_Colours[static_cast<int>(type)] += count;
}

void SimulationStats::AddLostGame(int score, int placements) {
    m_Scores.push_back(score);
    m_Placements.push_back(placements);
}

void SimulationStats::AfterFrame() {
    if (!GameManager::s_InstanceExists())
        return;
    GameManager* gm = GameManager::Instance();
    BlockSpawner* spawner = gm->spawner();
    Board* board = gm->board();
    if (!spawner || !board)
        return;
    const bool lost = gm->state() == GameState::Lose;

    // A fresh tray: the spawn count grew by three and every slot holds a block. Its kinds
    // and the spawner's colour counts are taken now; whether a block fits is judged once the
    // placement that emptied the tray has finished, when its lines have broken.
    const int32_t spawned = spawner->spawnedCount();
    if (spawned == m_LastSpawned + 3 && spawner->GetBlock(0) && spawner->GetBlock(1) &&
        spawner->GetBlock(2)) {
        m_TrayPending = true;
        for (int i = 0; i < 3; ++i)
            m_PendingKinds[static_cast<size_t>(i)] = spawner->GetBlock(i)->Id();
        m_PendingCounts = board->typeCountDictionary();
    }
    if (spawned != m_LastSpawned)
        m_LastSpawned = spawned;
    if (m_TrayPending && (lost || !gm->placingBlock())) {
        m_TrayPending = false;
        bool any = false;
        for (int i = 0; i < 3; ++i)
            if (Block* b = spawner->GetBlock(i))
                any = any || board->CheckIfAvailableForBlock(*b);
        AddFreshTray({m_PendingKinds[0], m_PendingKinds[1], m_PendingKinds[2]}, any,
                     m_PendingCounts);
    }

    // The score at the loss: the one the game-over screen will show, read now because the
    // game manager copies it only when its lose sequence starts, in the next frame.
    if (lost && !m_WasLost) {
        ScoreController* score = gm->scoreController();
        AddLostGame(score ? score->currentScore() : 0, gm->placedBlockCount());
    }
    m_WasLost = lost;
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

namespace {

// One game's board, tray and counters, played by the rules in the order the animated game
// applies them.
class RulesGame {
public:
    RulesGame() {
        BlockKindList list = ReadBlockKinds();
        for (size_t i = 0; i < list.kinds.size(); ++i) {
            const std::vector<GridCoordinate>& cells = list.kinds[i].cells;
            // Offsets from the first element, as a block makes them from its elements.
            std::vector<GridCoordinate> offsets;
            for (const GridCoordinate& c : cells)
                offsets.emplace_back(c.x - cells[0].x, c.y - cells[0].y);
            m_Masks.emplace_back(offsets);
            const BlockData& data = list.rules.blocks[i];
            BlockSpawnRule rule;
            rule.id = data.id;
            rule.availableFromSpawnCount = data.availableFromSpawnCount;
            rule.limitCountOnARow = data.limitCountOnARow;
            rule.isUniqueBlock = data.isUniqueBlock;
            m_Rules.push_back(std::move(rule));
        }
    }

    // Plays one game from an empty board to its loss.
    void Play(SimulationStats& stats) {
        m_Filled = 0;
        m_Colours.fill(GridElementType::Gray);
        m_Tray.fill(-1);
        m_SpawnedCount = 0;
        m_MustAvailableBlockSpawnedCount = 0;
        CountBoard();
        int score = 0;
        int placements = 0;
        Refill();
        stats.AddFreshTray(TrayKinds(), AnyFits(), m_Counts);
        while (true) {
            std::array<BlockMask, BlockSpawner::SLOT_COUNT> slots;
            for (size_t s = 0; s < slots.size(); ++s)
                if (m_Tray[s] >= 0)
                    slots[s] = m_Masks[static_cast<size_t>(m_Tray[s])];
            int slot = 0, x = 0, y = 0;
            if (!AutoPlayer::BestMove(m_Filled, slots, slot, x, y))
                break; // not reached: a game ends when no block fits after a placement
            const size_t s = static_cast<size_t>(slot);
            const uint64_t piece = slots[s].At(x, y);
            m_Filled |= piece;
            for (int i = 0; i < 64; ++i)
                if (piece & (uint64_t{1} << i))
                    m_Colours[static_cast<size_t>(i)] = m_TrayTypes[s];
            score += slots[s].cellCount();
            ++placements;
            m_Tray[s] = -1;

            // The last block of the tray brings three new ones before its lines break.
            const bool fresh =
                std::all_of(m_Tray.begin(), m_Tray.end(), [](int k) { return k < 0; });
            std::map<GridElementType, int32_t> countsAtRefill;
            if (fresh) {
                CountBoard();
                Refill();
                countsAtRefill = m_Counts;
            }
            int lineCount = 0;
            const uint64_t lines = FullLinesThrough(m_Filled, piece, lineCount);
            if (lineCount > 0) {
                score += ScoreController::GetScoreByBrokenRowColCount(lineCount);
                m_Filled &= ~lines;
            }
            const bool fits = AnyFits();
            if (fresh)
                stats.AddFreshTray(TrayKinds(), fits, countsAtRefill);
            if (!fits) {
                stats.AddLostGame(score, placements);
                return;
            }
        }
        stats.AddLostGame(score, placements);
    }

private:
    // The spawner's counts start from the colours on the board.
    void CountBoard() {
        for (int t = FIRST_PLAY_TYPE; t <= LAST_PLAY_TYPE; ++t)
            m_Counts[static_cast<GridElementType>(t)] = 0;
        for (int i = 0; i < 64; ++i)
            if (m_Filled & (uint64_t{1} << i))
                ++m_Counts[m_Colours[static_cast<size_t>(i)]];
    }

    bool UniqueOnTray() const {
        for (int k : m_Tray)
            if (k >= 0 && m_Rules[static_cast<size_t>(k)].isUniqueBlock)
                return true;
        return false;
    }

    // Three draws, slot by slot, exactly as the spawner makes them.
    void Refill() {
        for (size_t s = 0; s < m_Tray.size(); ++s) {
            BlockSpawner::WeighRules(m_Rules, m_SpawnedCount, UniqueOnTray(),
                                     m_MustAvailableBlockSpawnedCount);
            const GridElementType type = BlockSpawner::DrawBalancedType(m_Counts);
            BlockSpawnRule* chosen = BlockSpawner::DrawRule(m_Rules);
            if (!chosen)
                continue;
            const size_t kind = static_cast<size_t>(chosen - m_Rules.data());
            m_Tray[s] = static_cast<int>(kind);
            m_TrayTypes[s] = type;
            m_Counts[type] += m_Masks[kind].cellCount();
            BlockSpawner::CountDraw(*chosen, m_SpawnedCount, m_MustAvailableBlockSpawnedCount);
        }
    }

    bool AnyFits() const {
        for (int k : m_Tray)
            if (k >= 0 && m_Masks[static_cast<size_t>(k)].FitsAnywhere(m_Filled))
                return true;
        return false;
    }

    std::array<std::string_view, 3> TrayKinds() const {
        std::array<std::string_view, 3> ids;
        for (size_t s = 0; s < ids.size(); ++s)
            if (m_Tray[s] >= 0)
                ids[s] = m_Rules[static_cast<size_t>(m_Tray[s])].id;
        return ids;
    }

    std::vector<BlockMask> m_Masks;
    std::vector<BlockSpawnRule> m_Rules;
    uint64_t m_Filled = 0;
    std::array<GridElementType, 64> m_Colours{};
    std::array<int, BlockSpawner::SLOT_COUNT> m_Tray{};
    std::array<GridElementType, BlockSpawner::SLOT_COUNT> m_TrayTypes{};
    std::map<GridElementType, int32_t> m_Counts;
    int32_t m_SpawnedCount = 0;
    int32_t m_MustAvailableBlockSpawnedCount = 0;
};

} // namespace

std::string SimulateByRules(int games) {
    SimulationStats stats;
    RulesGame game;
    while (stats.gamesFinished() < games)
        game.Play(stats);
    return stats.Report();
}

} // namespace Orvo::app
