#include "harness/Simulator.h"

#include <algorithm>
#include <cstdio>

#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "foundation/RulesRandom.h"
#include "game/GameManager.h"
#include "harness/AutoPlayer.h"
#include "rules/Placement.h"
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

void SimulationStats::AddModel(const rules::BoardModel& board, const rules::TrayModel& tray,
                               const rules::ScoreModel& score) {
    if (m_Tracing)
        m_Models.push_back(board.GetBoardData() + " " + tray.GetBlocksData() + " " +
                           std::to_string(score.currentScore()));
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

    // A fresh tray: the model's spawn count grew by three and every slot holds a block (the
    // model takes a placement at once, so a refill shows there at the release). Its kinds and
    // the colour counts are taken now; whether a block fits is judged once the placement
    // that emptied the tray has finished, when its lines have broken.
    const rules::TrayModel& tray = spawner->model();
    const int32_t spawned = tray.spawnedCount();
    if (spawned == m_LastSpawned + 3 && !tray.slot(0).empty() && !tray.slot(1).empty() &&
        !tray.slot(2).empty()) {
        m_TrayPending = true;
        for (int i = 0; i < 3; ++i)
            m_PendingKinds[static_cast<size_t>(i)] = tray.slot(i).id;
        m_PendingCounts = board->typeCountDictionary();
    }
    if (spawned != m_LastSpawned)
        m_LastSpawned = spawned;
    if (m_TrayPending && (lost || !gm->placingBlock())) {
        m_TrayPending = false;
        AddFreshTray({m_PendingKinds[0], m_PendingKinds[1], m_PendingKinds[2]},
                     rules::CheckAvailableSpaceForBlocks(board->model(), tray), m_PendingCounts);
    }

    // The model takes a placement in the frame the release is accepted.
    const bool placing = gm->placingBlock() && gm->state() == GameState::Playing;
    if (placing && !m_WasPlacing)
        if (const ScoreController* score = gm->scoreController())
            AddModel(board->model(), tray, score->model());
    m_WasPlacing = placing;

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

// One game after another on the model, each from an empty board to its loss, with the bot's
// choice of move and the rules' own placement step.
class RulesGame {
public:
    RulesGame() : m_Kinds(ReadBlockKinds().rules) { m_Game.tray.ConfigureRules(m_Kinds.blocks); }

    void Play(SimulationStats& stats, rules::RandomSource& random) {
        // A new game as the game deals it: an empty board counted 0, three draws.
        m_Game.board.ResetAllElements();
        m_Game.tray.Reset();
        m_Game.score.Reset(0);
        for (int i = 0; i < rules::TrayModel::SLOT_COUNT; ++i)
            m_Game.tray.DealSlot(i, m_Game.board, random);
        stats.AddFreshTray(TrayKinds(),
                           rules::CheckAvailableSpaceForBlocks(m_Game.board, m_Game.tray),
                           m_Game.board.typeCountDictionary());
        int placements = 0;
        while (true) {
            std::array<rules::BlockShape, rules::TrayModel::SLOT_COUNT> slots;
            for (int i = 0; i < rules::TrayModel::SLOT_COUNT; ++i)
                slots[static_cast<size_t>(i)] = m_Game.tray.SlotShape(i);
            int slot = 0, x = 0, y = 0;
            if (!AutoPlayer::BestMove(m_Game.board.filled(), slots, slot, x, y))
                break; // not reached: a game ends when no block fits after a placement
            m_Landing.clear();
            for (const GridCoordinate& d : m_Game.tray.cells(m_Game.tray.slot(slot).kind))
                m_Landing.push_back({x + d.x, y + d.y});
            const rules::PlacementStep step =
                rules::PlaceBlock(m_Game, slot, m_Landing.span(), true, random, rules::Waves::Skip);
            ++placements;
            stats.AddModel(m_Game.board, m_Game.tray, m_Game.score);
            if (step.refilled)
                stats.AddFreshTray(TrayKinds(), step.anyFits, m_Game.board.typeCountDictionary());
            if (!step.anyFits)
                break;
        }
        stats.AddLostGame(m_Game.score.currentScore(), placements);
    }

private:
    std::array<std::string_view, 3> TrayKinds() const {
        std::array<std::string_view, 3> ids;
        for (size_t s = 0; s < ids.size(); ++s)
            ids[s] = m_Game.tray.slot(static_cast<int>(s)).id;
        return ids;
    }

    BlockConfigures m_Kinds;
    rules::GameModel m_Game;
    rules::CellList m_Landing;
};

} // namespace

void PlayByRules(int games, SimulationStats& stats) {
    RulesGame game;
    while (stats.gamesFinished() < games)
        game.Play(stats, RulesRandom::Get());
}

std::string SimulateByRules(int games) {
    SimulationStats stats;
    PlayByRules(games, stats);
    return stats.Report();
}

} // namespace Orvo::app
