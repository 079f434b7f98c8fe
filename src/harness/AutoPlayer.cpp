#include "harness/AutoPlayer.h"

#include <algorithm>
#include <array>

#include "ads/AdmobManager.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "game/GameManager.h"
#include "harness/ButtonTap.h"
#include "harness/DragDriver.h"
#include "input/PlayerInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "screens/GUIGameOver.h"
#include "screens/MenuBar.h"
#include "tutorial/TutorialData.h"

namespace Orvo::app {
namespace {

// Lines the move completes, times 100, plus how many of its cells touch a wall or a filled
// cell: breaking lines first, then snug placements that keep the board open.
int ScoreMove(uint64_t filled, uint64_t piece) {
    using namespace rules;
    const uint64_t after = filled | piece;
    int lines = 0;
    for (int i = 0; i < GRID_SIZE; ++i) {
        lines += (after & Row(i)) == Row(i) ? 1 : 0;
        lines += (after & Column(i)) == Column(i) ? 1 : 0;
    }
    // Each cell's neighbour on each side that is a wall or a filled cell, counted once per
    // side: the filled cells shifted one step onto their neighbours, or-ed with the wall.
    const int snug = CellCount(piece & (Column(0) | (filled << 1))) +
                     CellCount(piece & (Column(7) | (filled >> 1))) +
                     CellCount(piece & (Row(0) | (filled << GRID_SIZE))) +
                     CellCount(piece & (Row(7) | (filled >> GRID_SIZE)));
    return lines * 100 + snug;
}

// The buttons the bot presses, named once so that a press allocates nothing.
const std::string AD_CLOSE = "AdClose";
const std::string GAME_OVER_REPLAY = "GameOverReplayButton";
const std::string MENU_PAUSE = "MenuPauseButton";
const std::string MENU_REPLAY = "MenuReplayButton";

} // namespace

AutoPlayer::AutoPlayer(engine::InputSystem& input)
    : m_Drag(std::make_unique<DragDriver>(input)),
      m_Tap(std::make_unique<ButtonTap>(input, TAP_FINGER)) {}
AutoPlayer::~AutoPlayer() = default;

bool AutoPlayer::ChooseMove(int& slot, int& cellX, int& cellY) const {
    GameManager* gm = GameManager::Instance();
    Board* board = gm->board();
    BlockSpawner* spawner = gm->spawner();
    if (!board || !spawner)
        return false;
    // A tutorial step takes its block onto exactly its target cells.
    const rules::TrayModel& tray = spawner->model();
    if (const TutorialData* step = gm->currentTutorialData()) {
        const auto& targets = step->targetPositions;
        for (int s = 0; s < BlockSpawner::SLOT_COUNT; ++s) {
            if (tray.slot(s).empty() || !spawner->GetBlock(s))
                continue;
            const std::span<const GridCoordinate> offsets = tray.cells(tray.slot(s).kind);
            for (const GridCoordinate& anchor : targets) {
                bool covers = offsets.size() == targets.size();
                for (const GridCoordinate& d : offsets) {
                    GridCoordinate c{anchor.x + d.x, anchor.y + d.y};
                    covers = covers && std::any_of(targets.begin(), targets.end(),
                                                   [c](const GridCoordinate& t) { return t == c; });
                }
                if (covers) {
                    slot = s;
                    cellX = anchor.x;
                    cellY = anchor.y;
                    return true;
                }
            }
        }
        return false;
    }
    std::array<rules::BlockShape, BlockSpawner::SLOT_COUNT> slots;
    for (int s = 0; s < BlockSpawner::SLOT_COUNT; ++s)
        if (spawner->GetBlock(s))
            slots[static_cast<size_t>(s)] = tray.SlotShape(s);
    return BestMove(board->model().filled(), slots, slot, cellX, cellY);
}

bool AutoPlayer::BestMove(uint64_t filled, const std::array<rules::BlockShape, 3>& slots, int& slot,
                          int& cellX, int& cellY) {
    int best = -1;
    for (int s = 0; s < static_cast<int>(slots.size()); ++s) {
        const rules::BlockShape& block = slots[static_cast<size_t>(s)];
        if (block.empty())
            continue;
        for (int ax = 0; ax < rules::GRID_SIZE; ++ax)
            for (int ay = 0; ay < rules::GRID_SIZE; ++ay) {
                if (!block.OnBoard(ax, ay))
                    continue;
                const uint64_t piece = block.At(ax, ay);
                if (piece & filled)
                    continue;
                int score = ScoreMove(filled, piece);
                if (score > best) {
                    best = score;
                    slot = s;
                    cellX = ax;
                    cellY = ay;
                }
            }
    }
    return best >= 0;
}

bool AutoPlayer::Tap(const std::string& button, int64_t frame) {
    std::string why;
    const std::optional<engine::Vec2> point =
        ButtonTap::Find(*engine::World::Current(), button, why);
    if (!point)
        return false;
    m_Tap->Press(*point);
    m_WaitUntil = frame + PRESS_PAUSE;
    return true;
}

void AutoPlayer::BeforeFrame(int64_t frame) {
    m_Tap->BeforeFrame();
    m_Drag->BeforeFrame(frame);
    if (m_Drag->active() || frame < m_WaitUntil || !GameManager::s_InstanceExists())
        return;
    // The bot presses buttons by touching them, as a player does, so that a recording of its
    // session holds every press and replays without it.
    if (AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing()) {
        // A player closes an ad a moment after its close button comes up.
        const engine::GameObject* close = engine::World::Current()->Find(AD_CLOSE);
        if (m_AdCloseSeen < 0 && close && close->activeInHierarchy())
            m_AdCloseSeen = frame;
        if (m_AdCloseSeen >= 0 && frame - m_AdCloseSeen >= PRESS_PAUSE && Tap(AD_CLOSE, frame))
            m_AdCloseSeen = -1;
        return;
    }
    m_AdCloseSeen = -1;
    GameManager* gm = GameManager::Instance();
    if (gm->state() == GameState::Lose) {
        // A player reads the game-over screen for a moment, then presses its replay button
        // (which takes presses once the screen has finished coming in).
        GUIGameOver* gameOver = gm->guiGameOver();
        if (gameOver && gameOver->isShowing() && !gameOver->animating() &&
            Tap(GAME_OVER_REPLAY, frame))
            ++m_Replays;
        return;
    }
    if (gm->state() != GameState::Playing || gm->placingBlock())
        return;
    BlockSpawner* spawner = gm->spawner();
    bool anyBlock = false;
    for (int s = 0; spawner && s < BlockSpawner::SLOT_COUNT; ++s)
        anyBlock = anyBlock || spawner->GetBlock(s);
    if (!anyBlock)
        return; // the tray is refilling
    int slot = 0, x = 0, y = 0;
    if (!ChooseMove(slot, x, y)) {
        // A restored position where nothing fits: only a replay from the pause menu leaves it.
        MenuBar* menu = gm->m_MenuBar.Get();
        if (menu && menu->state() == MenuBar::State::SHOWED && !menu->animatingButtons()) {
            if (Tap(MENU_REPLAY, frame))
                ++m_Replays;
        } else if (menu && !menu->isMenuShown()) {
            Tap(MENU_PAUSE, frame);
        }
        return;
    }
    m_Drag->Start(slot, x, y, frame);
    ++m_Moves;
}

} // namespace Orvo::app
