/*
 * Watches a running game and reports the first rule it breaks: screens that may not overlap, a
 * score that differs from what the placements earned, a save that differs from the game, or a
 * pause in the input in which the game offers no way on. BeforeFrame notes a queued focus loss,
 * the frame runs, and AfterFrame then makes the checks on the state it left. They compare it with
 * fields kept from earlier frames, so both calls belong around each frame, in that order. The
 * first failure's text is kept and ends the checking.
 */
#include "app/PlayChecker.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "ads/AdmobManager.h"
#include "blocks/Block.h"
#include "blocks/BlockSpawner.h"
#include "board/Board.h"
#include "board/GridElement.h"
#include "foundation/Consts.h"
#include "foundation/PrefsUtils.h"
#include "game/GameManager.h"
#include "input/PlayerInput.h"
#include "leaderboard/LeaderboardPopup.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "score/ScoreController.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"
#include "tutorial/TutorialController.h"

namespace Orvo::app {
namespace {

// The screens that cover the game; each may share the screen only with the ones listed in
// kTogether (a popup over the screen that opened it). An interstitial may come up over any
// of them (an ad on a return to the app), but nothing opens behind one except the screen
// that its own flow leads to.
enum Up : unsigned {
    HOME = 1u << 0,
    GAME_OVER = 1u << 1,
    RATING = 1u << 2,
    QUIT = 1u << 3,
    PAUSE_MENU = 1u << 4,
    LEADERBOARD = 1u << 5,
    INTERSTITIAL = 1u << 6,
};
// Indexed by bit position, so the order must follow the values of Up: QUIT is 1 << 3 and its name
// is at index 3. A new screen also has to raise the 7 in the loops over these bits.
constexpr const char* kNames[] = {"home",       "game over",   "rating",      "quit",
                                  "pause menu", "leaderboard", "interstitial"};
constexpr unsigned kTogether[][2] = {
    {HOME, RATING},      {GAME_OVER, RATING},      {GAME_OVER, QUIT},
    {HOME, LEADERBOARD}, {GAME_OVER, LEADERBOARD}, {PAUSE_MENU, LEADERBOARD},
};

// Takes two single bits, not sets: HOME | RATING equals no entry of the table. The pairs are
// listed in one order only, so both orders are tried, and a pair that is not listed may not share
// the screen.
bool MayShare(unsigned a, unsigned b) {
    if (a == INTERSTITIAL || b == INTERSTITIAL)
        return true;
    for (const auto& pair : kTogether)
        if ((pair[0] == a && pair[1] == b) || (pair[0] == b && pair[1] == a))
            return true;
    return false;
}

std::string Names(unsigned set) {
    std::string out;
    for (unsigned i = 0; i < 7; ++i)
        if (set & (1u << i))
            out += (out.empty() ? "" : " + ") + std::string(kNames[i]);
    return out;
}

// Points for the rows and columns cleared by one placement, counted together: 2 lines give 30, 5
// give 150, and from 6 on each is worth 40, so 6 give 240. `n` must not be negative, as it indexes
// the table.
int32_t LineScore(int n) {
    static constexpr int32_t table[] = {0, 10, 30, 60, 100, 150};
    return n <= 5 ? table[n] : n * 40;
}

GameManager* Manager() {
    return GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
}

// A count and not a yes or no, because CheckScreens also has to tell one interstitial from two at
// once.
int InterstitialsShowing() {
    if (!AdmobManager::s_InstanceExists())
        return 0;
    const AdmobManager& ads = *AdmobManager::Instance();
    int showing = 0;
    for (InterstitialType type :
         {InterstitialType::LOST_FOCUS, InterstitialType::FIRST_ENTER_IN_GAME,
          InterstitialType::GAME_OVER, InterstitialType::PRESSED_BUTTON_HOME})
        if (ads.interstitialState(type) == "showing")
            ++showing;
    return showing;
}

// Needs a live GameManager, which AfterFrame makes sure of before any check runs. `rating` is set
// even when the popup is hidden and is null when there is none, so callers look at the RATING bit
// before they use it.
unsigned ScreensUp(engine::World& world, const GUIRating*& rating) {
    GameManager* gm = Manager();
    unsigned up = 0;
    if (gm->guiHome() && gm->guiHome()->isShowing())
        up |= HOME;
    if (gm->guiGameOver() && gm->guiGameOver()->isShowing())
        up |= GAME_OVER;
    rating = world.FindObjectOfType<GUIRating>(true);
    if (rating && rating->isShown())
        up |= RATING;
    const GUIQuit* quit = world.FindObjectOfType<GUIQuit>(true);
    if (quit && quit->isShown())
        up |= QUIT;
    const MenuBar* menu = world.FindObjectOfType<MenuBar>(true);
    if (menu && menu->isMenuShown())
        up |= PAUSE_MENU;
    const LeaderboardPopup* board = world.FindObjectOfType<LeaderboardPopup>(true);
    if (board && board->gameObject().activeInHierarchy())
        up |= LEADERBOARD;
    if (InterstitialsShowing() > 0)
        up |= INTERSTITIAL;
    return up;
}

// Any one of the three signs is enough. While one holds, CheckScore takes the score as shown and
// CheckSavedGame drops its comparison.
bool TutorialActive(GameManager& gm) {
    const TutorialController* t = gm.tutorialController();
    return gm.currentTutorialData() || (t && (t->currentStep() != 0 || t->isShown()));
}

// The saved-board format as a set of (x, y, type), whatever the order of its cells.
nlohmann::json BoardCells(const std::string& text) {
    // Parsing without exceptions turns unreadable text into a discarded value, which is no object
    // and so ends as an empty list of cells.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    nlohmann::json cells = nlohmann::json::array();
    if (doc.is_object() && doc.contains("grid") && doc["grid"].is_array())
        for (const auto& cell : doc["grid"])
            cells.push_back(cell);
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Unreadable text becomes a plain null, which can still be compared and printed in a failure
// message.
nlohmann::json Tray(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    return doc.is_discarded() ? nlohmann::json() : doc;
}

// A save made while the tray's last block was being placed: an empty tray at the spawn count
// before the refill, which the restart draws as the game drew it (three new blocks).
bool RefillToCome(const nlohmann::json& saved, const nlohmann::json& live) {
    if (!saved.is_object() || !live.is_object() || !saved.contains("blocks") ||
        !saved["blocks"].is_array() || !saved.contains("spawnedCount") ||
        !live.contains("spawnedCount"))
        return false;
    for (const auto& block : saved["blocks"])
        if (!block.is_object() || block.value("id", std::string("?")) != "")
            return false;
    // With three slots, an empty tray saved at count 12 matches a live tray at count 15. A block
    // without an id reads as "?" above and so counts as a block still in the tray.
    return live["spawnedCount"] == saved["spawnedCount"].get<int>() + BlockSpawner::SLOT_COUNT;
}

} // namespace

// Answers false so that a check can record its failure and leave in one statement.
bool PlayChecker::Fail(int64_t frame, const std::string& rule, const std::string& detail) {
    m_Failure = "check failed at frame " + std::to_string(frame) + ": " + rule + ": " + detail;
    return false;
}

void PlayChecker::BeforeFrame(int64_t, const std::vector<bool>& focusQueued) {
    // Another window taking the keyboard saves the game as a focus loss does.
    const engine::World* world = engine::World::Current();
    // Assigned afresh for each frame, so a loss from an earlier frame does not linger here;
    // CheckSavedGame carries it on in m_SavedPending.
    m_FocusLossQueued = world && world->pendingKeyboardFocusLost();
    // One loss among the queued changes is enough, even when a gain follows it in the same frame.
    for (bool focus : focusQueued)
        if (!focus)
            m_FocusLossQueued = true;
}

bool PlayChecker::CheckScreens(int64_t frame) {
    engine::World& world = *engine::World::Current();
    GameManager* gm = Manager();
    const GUIRating* rating = nullptr;
    unsigned up = ScreensUp(world, rating);
    // `b` starts one bit above `a`, so each pair of screens is looked at once and no screen is
    // paired with itself.
    for (unsigned a = 1; a < (1u << 7); a <<= 1)
        for (unsigned b = a << 1; b < (1u << 7); b <<= 1)
            if ((up & a) && (up & b) && !MayShare(a, b))
                return Fail(frame, "screens up together", Names(up));
    if ((up & RATING) && rating) {
        // The rating popup returns to the screen that opened it: it covers only that one.
        GUIRating::ShowBy by = rating->showBy();
        if (((up & HOME) && by != GUIRating::ShowBy::BY_HOME) ||
            ((up & GAME_OVER) && by != GUIRating::ShowBy::BY_GAME_OVER))
            return Fail(frame, "screens up together",
                        Names(up) + " (the rating popup was opened by another screen)");
    }
    if (InterstitialsShowing() > 1)
        return Fail(frame, "screens up together", "two interstitials at once");
    // Judges only screens that came up while the interstitial was already there. If the last frame
    // had INTERSTITIAL (64) and this one has INTERSTITIAL and HOME (65), `opened` is 1, the home
    // screen: right after the home button's ad, a failure behind another. A screen that arrives in
    // the same frame as the ad is not judged.
    if ((m_PrevUp & INTERSTITIAL) && (up & INTERSTITIAL)) {
        unsigned opened = up & ~m_PrevUp & ~INTERSTITIAL;
        InterstitialType ad = AdmobManager::Instance()->currentShowingType();
        if (ad == InterstitialType::PRESSED_BUTTON_HOME)
            opened &= ~HOME;
        if (ad == InterstitialType::GAME_OVER)
            opened &= ~GAME_OVER;
        if (opened)
            return Fail(frame, "screens up together",
                        Names(opened) + " opened behind the " + ToString(ad) + " interstitial");
    }
    // Stored only after the comparison above, which needs the previous frame's screens.
    m_PrevUp = up;
    // The rule runs one way: a lost game may be without its game-over screen for a while, but the
    // screen may not be up in another state.
    if ((up & GAME_OVER) && gm->state() != GameState::Lose)
        return Fail(frame, "game over outside a lost game",
                    std::string("the game-over screen is up in state ") + ToString(gm->state()));
    return true;
}

// Works the points out from the boards alone, without being told which block was dropped or where.
// Each block of the old tray is tried at each position, the full lines are cleared, and the first
// result equal to `after` gives the answer: one point per cell plus the line score. A block of 4
// cells that completes a row and a column earns 4 + 30 = 34. -1 means that no placement leads to
// `after`.
int32_t PlayChecker::PlacementPoints(const Cells& after) const {
    for (const TrayBlock& block : m_BeforeTray) {
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                Cells board = m_Before;
                bool fits = !block.cells.empty();
                for (const GridCoordinate& c : block.cells) {
                    int cx = x + c.x, cy = y + c.y;
                    // The range tests must come before the lookup, since cx * 8 + cy of a cell
                    // outside the grid could name another cell or lie outside the array. Cell (2,
                    // 5) is at index 21.
                    if (cx < 0 || cx > 7 || cy < 0 || cy > 7 || board[cx * 8 + cy]) {
                        fits = false;
                        break;
                    }
                    board[cx * 8 + cy] = true;
                }
                if (!fits)
                    continue;
                // Full lines are looked for in `board` and cleared in `result`. Clearing in
                // `board` itself would put a hole in a column that crosses a row already cleared,
                // and that column would no longer count as full.
                Cells result = board;
                int lines = 0;
                for (int i = 0; i < 8; ++i) {
                    bool row = true, column = true;
                    for (int j = 0; j < 8; ++j) {
                        // Line `i` is tested both ways in one pass: the row holds the cells with y
                        // = i, the column those with x = i.
                        row = row && board[j * 8 + i];
                        column = column && board[i * 8 + j];
                    }
                    for (int j = 0; j < 8; ++j) {
                        if (row)
                            result[j * 8 + i] = false;
                        if (column)
                            result[i * 8 + j] = false;
                    }
                    lines += (row ? 1 : 0) + (column ? 1 : 0);
                }
                if (result == after)
                    return static_cast<int32_t>(block.cells.size()) + LineScore(lines);
            }
    }
    return -1;
}

// Keeps its own account of the score in m_Expected and compares it with the score shown whenever
// play is on and no block is being placed. Points are added when placingBlock() goes from true to
// false, worked out from the board before and the board now.
bool PlayChecker::CheckScore(int64_t frame) {
    GameManager* gm = Manager();
    Board* board = gm->board();
    BlockSpawner* spawner = gm->spawner();
    ScoreController* score = gm->scoreController();
    if (!board || !spawner || !score)
        return true;
    Cells cells{};
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            GridElement* e = board->GetElement(x, y);
            // A cell counts as filled when its element has type data; a missing element counts as
            // empty.
            cells[x * 8 + y] = e && e->typeData();
        }
    const int state = static_cast<int>(gm->state());
    const bool playing = gm->state() == GameState::Playing;
    // A game begins when play starts: from the start-up with the restored score, after a
    // replay with none.
    if (playing && m_PrevState != state) {
        bool replayed = m_PrevState == static_cast<int>(GameState::Replaying) ||
                        m_PrevState == static_cast<int>(GameState::Lose);
        if (replayed && score->currentScore() != 0)
            return Fail(frame, "score",
                        "a new game begins with " + std::to_string(score->currentScore()) +
                            " points");
        // The account opens with the score shown, so a restored game at 120 points is expected to
        // show 120 until its next placement ends.
        m_Expected = score->currentScore();
        m_Started = true;
        m_Unsure = false;
        m_WasPlacing = false;
    }
    m_PrevState = state;
    const bool placing = gm->placingBlock();
    if (m_Started && playing && placing && !m_WasPlacing) {
        // The placement began this frame; the cells have not been filled yet (the block
        // glides first), so the board of the previous frame is the board it lands on.
        m_Before = m_Cells;
        m_BeforeTray.clear();
        for (int i = 0; i < BlockSpawner::SLOT_COUNT; ++i)
            if (Block* b = spawner->GetBlock(i))
                m_BeforeTray.push_back({b->relativeGridCoordinates()});
        // Stays set until another placement or another game begins. Until then neither the points
        // of this placement nor the score shown is judged.
        m_Unsure = TutorialActive(*gm);
    }
    if (m_Started && playing && !placing && m_WasPlacing && !m_Unsure) {
        int32_t points = PlacementPoints(cells);
        if (points < 0)
            return Fail(frame, "score",
                        "the board after a placement follows from no block of the tray");
        m_Expected += points;
    }
    // Leaving play clears this, so a placement cut short by a change of state is not counted when
    // play comes back.
    m_WasPlacing = placing && playing;
    // Has to come after the placement steps above: the one that begins a placement reads m_Cells
    // as the previous frame's board.
    m_Cells = cells;
    if (m_Started && playing && !placing && !m_Unsure && !TutorialActive(*gm) &&
        score->currentScore() != m_Expected)
        return Fail(frame, "score",
                    std::to_string(score->currentScore()) +
                        " shown, the placements since the "
                        "game began earned " +
                        std::to_string(m_Expected));
    // The account follows the shown score through the tutorial, so the first placement after it is
    // counted from the right base.
    if (TutorialActive(*gm))
        m_Expected = score->currentScore();
    return true;
}

// Compares the stored board, tray and score with the live ones after a focus loss during play. The
// comparison may come some frames after the loss, and the count of placed blocks tells whether the
// game is still the one that was saved.
bool PlayChecker::CheckSavedGame(int64_t frame) {
    GameManager* gm = Manager();
    if (m_FocusLossQueued && gm->state() == GameState::Playing) {
        m_SavedPending = true;
        m_SavedPlacedCount = gm->placedBlockCount();
    }
    if (!m_SavedPending)
        return true;
    if (gm->state() != GameState::Playing || gm->placedBlockCount() != m_SavedPlacedCount ||
        TutorialActive(*gm)) {
        // The game moved on (a new placement, a loss, a replay): a later loss saves again.
        m_SavedPending = false;
        return true;
    }
    // The check stays pending while a block is on its way, and is made in the first frame in which
    // the placement is over.
    if (gm->placingBlock())
        return true;
    // Cleared before the comparison, so one save is compared once and later play is not held
    // against it.
    m_SavedPending = false;
    Board* board = gm->board();
    BlockSpawner* spawner = gm->spawner();
    ScoreController* score = gm->scoreController();
    if (!board || !spawner || !score)
        return true;
    const std::string savedBoard = PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA);
    if (BoardCells(savedBoard) != BoardCells(board->GetBoardData()))
        return Fail(frame, "saved game", "the saved board is not the board on screen");
    nlohmann::json savedTray = Tray(PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA));
    nlohmann::json liveTray = Tray(spawner->GetBlocksData());
    // The tray has to match exactly, unless the save was made just before a refill.
    if (savedTray != liveTray && !RefillToCome(savedTray, liveTray))
        return Fail(frame, "saved game",
                    "the saved tray " + savedTray.dump() + " is not the tray " + liveTray.dump());
    int32_t savedScore = PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE);
    if (savedScore != score->currentScore())
        return Fail(frame, "saved game",
                    "the saved score " + std::to_string(savedScore) + " is not the score " +
                        std::to_string(score->currentScore()));
    return true;
}

// Tells whether the player has a way on from here. Screens are asked before play, because one at
// rest with a usable button is enough whatever the board behind it is doing.
bool PlayChecker::Settled() const {
    GameManager* gm = Manager();
    engine::World& world = *engine::World::Current();
    const GUIRating* rating = nullptr;
    unsigned up = ScreensUp(world, rating);
    // A screen with a button that leads back into a game, at rest.
    if ((up & HOME) && !gm->guiHome()->animating())
        return true;
    if ((up & GAME_OVER) && gm->state() == GameState::Lose && !gm->guiGameOver()->animating())
        return true;
    // A popup at rest over play: its buttons close it.
    if ((up & RATING) && rating->state() == GUIRating::State::SHOWING)
        return true;
    if (up & (LEADERBOARD | QUIT))
        return true;
    // What is still up here is, for example, a screen in motion or an interstitial over play, so
    // the game is not at rest yet. The pause menu is let through to the tests of play itself.
    if (up & ~PAUSE_MENU)
        return false;
    // Play at rest: the board in place, nothing placing, touches taken.
    if (gm->state() != GameState::Playing || gm->placingBlock() ||
        gm->taskState() != TaskState::Idle)
        return false;
    const PlayerInput* input = gm->m_Input.Get();
    if (!input || !input->canTouch())
        return false;
    // The small tolerance takes a board that stopped at x = 0.0004 as in place, and the absolute
    // value treats both sides alike.
    if (engine::GameObject* grid = gm->m_GridTrans.Get())
        if (std::fabs(grid->transform().localPosition.x) > 0.001f)
            return false;
    // A drag places a block if one fits; where none does (a restored board that takes none
    // of its tray), the pause menu's replay starts a game.
    return true;
}

// False means that a check has failed, now or in an earlier frame. Outside the GamePlay scene, or
// without a GameManager, nothing is checked and the answer is true.
bool PlayChecker::AfterFrame(int64_t frame, engine::World& world,
                             std::optional<int64_t> nextInput) {
    if (!m_Failure.empty())
        return false;
    if (!Manager() || world.activeSceneName() != "GamePlay")
        return true;
    if (!CheckScreens(frame) || !CheckScore(frame) || !CheckSavedGame(frame))
        return false;
    // Input that is due this soon leaves no pause to judge, so the timer goes back to -1, which
    // stands for not running, and the next pause starts afresh.
    if (nextInput && *nextInput <= SETTLE_FRAMES) {
        m_InputEndTime = -1.0;
        m_SettledInPause = false;
        return true;
    }
    const double now = world.clock().gameTime;
    if (m_InputEndTime < 0.0)
        m_InputEndTime = now;
    // Once reached, this holds for the rest of the pause: a screen that moves again later does not
    // start the wait anew.
    if (!m_SettledInPause && Settled())
        m_SettledInPause = true;
    if (m_SettledInPause) {
        // After the last input there is nothing more to see.
        m_Done = !nextInput;
        return true;
    }
    // Measured in game time from the first frame of the pause: one that began at 40.0 fails in the
    // first frame later than 40.0 + SETTLE_SECONDS, if the game has not been at rest by then.
    if (now - m_InputEndTime > SETTLE_SECONDS)
        return Fail(frame, "does not settle",
                    "no drag can place a block and no button starts a game " +
                        std::to_string(static_cast<int>(SETTLE_SECONDS)) +
                        " s after the input stopped");
    return true;
}

} // namespace Orvo::app
