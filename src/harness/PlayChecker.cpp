#include "harness/PlayChecker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
#include "platform/core/Settings.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Button.h"
#include "platform/services/GameServices.h"
#include "platform/services/Services.h"
#include "score/ScoreController.h"
#include "screens/GUIGameOver.h"
#include "screens/GUIHome.h"
#include "screens/GUIQuit.h"
#include "screens/GUIRating.h"
#include "screens/MenuBar.h"
#include "sound/SoundManager.h"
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
constexpr const char* kNames[] = {"home",       "game over",   "rating",      "quit",
                                  "pause menu", "leaderboard", "interstitial"};
constexpr unsigned kTogether[][2] = {
    {HOME, RATING},      {GAME_OVER, RATING},      {GAME_OVER, QUIT},
    {HOME, LEADERBOARD}, {GAME_OVER, LEADERBOARD}, {PAUSE_MENU, LEADERBOARD},
};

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

GameManager* Manager() {
    return GameManager::s_InstanceExists() ? GameManager::Instance() : nullptr;
}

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

bool TutorialActive(GameManager& gm) {
    const TutorialController* t = gm.tutorialController();
    return gm.currentTutorialData() || (t && (t->currentStep() != 0 || t->isShown()));
}

// The saved-board format as a set of (x, y, type), whatever the order of its cells.
nlohmann::json BoardCells(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    nlohmann::json cells = nlohmann::json::array();
    if (doc.is_object() && doc.contains("grid") && doc["grid"].is_array())
        for (const auto& cell : doc["grid"])
            cells.push_back(cell);
    std::sort(cells.begin(), cells.end());
    return cells;
}

nlohmann::json Tray(const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    return doc.is_discarded() ? nlohmann::json() : doc;
}

// How often the button named `name` has been pressed. A button off screen (its screen
// hidden, its object inactive) keeps its count: only a press makes it grow.
int PressCount(engine::World& world, const char* name) {
    for (const auto& object : world.objects())
        if (!object->IsDestroyRequested() && object->name() == name)
            if (const engine::Button* button = object->GetComponent<engine::Button>())
                return button->pressCount();
    return 0;
}

// The back key released in this frame toggled the pause menu: the player has rated, and the
// back key is then the pause button in play.
bool BackKeyPaused(GameManager& gm) {
    return engine::Input::backKeyUp() && gm.state() == GameState::Playing &&
           PrefsUtils::GetInt(Consts::PREFS_RATED_5_STARS, 0) == 1;
}

// A full-screen ad or a screen of the game services (the leaderboard) covers the game.
bool VendorScreenUp() {
    if (AdmobManager::s_InstanceExists() && AdmobManager::Instance()->IsInterstitialShowing())
        return true;
    const engine::GameServices* services = engine::Services::Current().gameServices;
    return services && services->IsShowingUI();
}

bool SoundOn() {
    return SoundManager::s_InstanceExists() && SoundManager::Instance()->IsSoundOn();
}

std::string Point(engine::Vec3 p) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(p.x),
                  static_cast<double>(p.y));
    return text;
}

} // namespace

bool PlayChecker::Fail(int64_t frame, const std::string& rule, const std::string& detail) {
    m_Failure = "check failed at frame " + std::to_string(frame) + ": " + rule + ": " + detail;
    return false;
}

void PlayChecker::BeforeFrame(int64_t frame, const std::vector<bool>& focusQueued,
                              size_t firstFromPlayer) {
    if (!m_StoredRead) {
        // The scores as the run found them, before the game could touch them.
        m_StoredRead = true;
        m_StartBest = m_BestStored = PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE);
        m_StartLast = PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE);
        m_StartInTutorial = PrefsUtils::GetInt(Consts::PREFS_SHOWN_TUTORIAL) != 1;
    }
    GameManager* gm = Manager();
    // Another window taking the keyboard saves the game as a focus loss does.
    const engine::World* world = engine::World::Current();
    m_FocusLossQueued = world && world->pendingKeyboardFocusLost();
    m_ReturnedThisFrame = false;
    m_PlayingBeforeFrame = gm && gm->state() == GameState::Playing;
    for (size_t i = 0; i < focusQueued.size(); ++i) {
        const bool focus = focusQueued[i];
        // Every focus loss saves the game, also the one an interstitial takes.
        if (!focus)
            m_FocusLossQueued = true;
        // The player's leaves and returns (not those the stand-ins of an ad or of the
        // leaderboard queue for their own screens) decide which lost-focus ad is owed.
        if (i < firstFromPlayer)
            continue;
        if (!focus) {
            // Leaving while an ad is up, or while the game starts, owes no lost-focus ad on
            // the way back; a new leave also ends what an earlier return was owed. Two leaves
            // (the window minimised, then hidden) take two returns.
            if (m_AwayDepth++ == 0)
                m_AwayOrdinary =
                    InterstitialsShowing() == 0 && gm && gm->state() != GameState::StartUp;
            m_LostFocusOwed = false;
        } else if (m_AwayDepth > 0 && --m_AwayDepth == 0) {
            m_LostFocusOwed = m_AwayOrdinary;
            if (m_AwayOrdinary) {
                // The game may show the ad at this return, before a leave later in the frame.
                m_ReturnedFrame = frame;
                m_ReturnedThisFrame = true;
            }
        }
    }
}

bool PlayChecker::CheckStoredScores(int64_t frame) {
    const int32_t best = PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE);
    if (best < m_BestStored)
        return Fail(frame, "best score",
                    "the stored best score went down from " + std::to_string(m_BestStored) +
                        " to " + std::to_string(best));
    m_BestStored = best;
    GameManager* gm = Manager();
    if (gm && gm->state() != GameState::StartUp)
        m_LeftStartUp = true;
    if (m_LeftStartUp)
        return true;
    // Until the start-up is over the game may not have read the stored scores: it must not
    // have written any.
    // A start in the tutorial begins it again with the score at 0.
    const int32_t last = PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE);
    if (best != m_StartBest || (last != m_StartLast && !m_StartInTutorial))
        return Fail(frame, "scores stored before they were read",
                    "during start-up the stored best and last scores became " +
                        std::to_string(best) + " and " + std::to_string(last) + " (were " +
                        std::to_string(m_StartBest) + " and " + std::to_string(m_StartLast) + ")");
    return true;
}

bool PlayChecker::AtExit(int64_t frame) {
    if (!m_Failure.empty())
        return false;
    return CheckStoredScores(frame);
}

bool PlayChecker::CheckInterstitials(int64_t frame, engine::World& world) {
    GameManager* gm = Manager();
    // A press of home asks for the home ad, in the frame it is pressed or later.
    const int home = PressCount(world, "MenuHomeButton");
    if (m_PressesSeen && home > m_HomePresses) {
        m_HomeOwed += home - m_HomePresses;
        m_HomePressedAt = m_Now;
    }
    m_HomePresses = home;
    const bool up = InterstitialsShowing() > 0;
    const bool lost = gm->state() == GameState::Lose;
    if (lost && m_PrevState != static_cast<int>(GameState::Lose)) {
        // One loss: one game-over ad, and one ad at most until the game-over screen is up
        // (an ad that came just before the loss counts).
        m_GameOverOwed = true;
        m_LossAt = m_Now;
        m_InLoseWindow = true;
        m_LoseWindowAds = up || m_Now - m_AdOpenedAt < AD_MOMENT_SECONDS ? 1 : 0;
    }
    if (!lost)
        m_GameOverOwed = m_InLoseWindow = false;
    const InterstitialType type =
        up ? AdmobManager::Instance()->currentShowingType() : InterstitialType::NONE;
    if (up && m_AdUp && type != m_AdType) {
        // One ad closed and another opened within the frame.
        m_AdClosedAt = m_Now;
        m_AdClosedFrame = frame;
        m_AdUp = false;
    }
    m_AdType = type;
    if (up && !m_AdUp) {
        const std::string name = ToString(type);
        m_AdOpenedAt = m_Now;
        bool asked = false; // a press or a loss after the last close asked for this one
        switch (type) {
        case InterstitialType::FIRST_ENTER_IN_GAME:
            if (m_FirstEnterShown)
                return Fail(frame, "interstitials", "a second start-up ad in one run");
            m_FirstEnterShown = true;
            break;
        case InterstitialType::GAME_OVER:
            if (!m_GameOverOwed)
                return Fail(frame, "interstitials", "a game-over ad with no new loss");
            m_GameOverOwed = false;
            asked = m_LossAt > m_AdClosedAt;
            break;
        case InterstitialType::PRESSED_BUTTON_HOME:
            if (m_HomeOwed == 0)
                return Fail(frame, "interstitials", "a home ad with no press of home");
            --m_HomeOwed;
            asked = m_HomePressedAt > m_AdClosedAt;
            break;
        case InterstitialType::LOST_FOCUS:
            if (!m_LostFocusOwed && !m_ReturnedThisFrame)
                return Fail(frame, "interstitials",
                            "a lost-focus ad with no return from an ordinary leave (a return "
                            "from or during an ad, or from a leave during start-up, shows "
                            "none)");
            // A return in the frame after the close came after it.
            asked = m_ReturnedFrame > m_AdClosedFrame;
            break;
        default:
            break;
        }
        m_LostFocusOwed = false;
        // An ad that comes up while the app is away makes its return one from an ad.
        if (m_AwayDepth > 0)
            m_AwayOrdinary = false;
        if (!asked && m_Now - m_AdClosedAt < AD_MOMENT_SECONDS)
            return Fail(frame, "interstitials",
                        "the " + name + " ad opened " +
                            std::to_string(static_cast<int>((m_Now - m_AdClosedAt) * 1000)) +
                            " ms after another closed");
        if (m_InLoseWindow && ++m_LoseWindowAds > 1)
            return Fail(frame, "interstitials",
                        "a second full-screen ad (" + name + ") for one lost game");
    }
    if (!up && m_AdUp) {
        m_AdClosedAt = m_Now;
        m_AdClosedFrame = frame;
    }
    m_AdUp = up;
    if (m_InLoseWindow && gm->guiGameOver() && gm->guiGameOver()->isShowing() && !up)
        m_InLoseWindow = false;
    return true;
}

bool PlayChecker::CheckPresses(int64_t frame, engine::World& world) {
    GameManager* gm = Manager();
    const MenuBar* menu = world.FindObjectOfType<MenuBar>(true);
    const int pause = PressCount(world, "MenuPauseButton");
    const int sound = PressCount(world, "MenuSoundButton");
    const std::array<int, 3> leaderboard = {PressCount(world, "MenuLeaderboardButton"),
                                            PressCount(world, "HomeLeaderboardButton"),
                                            PressCount(world, "GameOverLeaderboardButton")};
    const bool menuOpen = menu && menu->state() == MenuBar::State::SHOWED;
    const bool boardHidden = gm->boardHidden();
    const bool soundOn = SoundOn();
    const bool vendorUp = VendorScreenUp();
    // The back key of a player who has rated is the pause button too: with a press of the
    // button in the same frame the menu toggles twice.
    const bool backPaused = BackKeyPaused(*gm);
    if (m_PressesSeen) {
        // Pause and sound work at any time, in the frame they are pressed; only a board
        // that starts or stops sliding away in that frame may close the menu again, and a
        // full-screen ad or the leaderboard over the bar takes the press (also the end of
        // one that began before it came up).
        if (pause > m_PausePresses && menu && menuOpen == m_MenuOpenBefore && !boardHidden &&
            !m_BoardHiddenBefore && !vendorUp && !m_VendorUpBefore && !backPaused)
            return Fail(frame, "presses",
                        std::string("pause was pressed and the pause menu stayed ") +
                            (menuOpen ? "open" : "closed"));
        if (sound > m_SoundPresses && soundOn == m_SoundOnBefore)
            return Fail(frame, "presses",
                        std::string("the sound switch was pressed and sound stayed ") +
                            (soundOn ? "on" : "off"));
        // A leaderboard press may wait for a flow to settle, but it is not lost. The
        // pause menu's ignores presses while it opens or closes, also when the back key
        // began to close it in the same frame, and, as the whole bar, under a full-screen ad
        // or the leaderboard.
        for (size_t i = 0; i < leaderboard.size(); ++i)
            if (leaderboard[i] > m_LeaderboardPresses[i] && m_LeaderboardOwedSince < 0.0 &&
                (i != 0 || (m_MenuOpenBefore && !m_MenuAnimatingBefore && !backPaused &&
                            !vendorUp && !m_VendorUpBefore)))
                m_LeaderboardOwedSince = m_Now;
    }
    m_PressesSeen = true;
    m_PausePresses = pause;
    m_SoundPresses = sound;
    m_LeaderboardPresses = leaderboard;
    m_MenuOpenBefore = menuOpen;
    m_MenuAnimatingBefore = menu && menu->animatingButtons();
    m_BoardHiddenBefore = boardHidden;
    m_VendorUpBefore = vendorUp;
    m_SoundOnBefore = soundOn;
    if (m_LeaderboardOwedSince >= 0.0) {
        const LeaderboardPopup* list = world.FindObjectOfType<LeaderboardPopup>(true);
        const GUIRating* rating = nullptr;
        // The list is up, sign-in is under way, or sign-in is set to fail; a replay takes the
        // press back. A popup (the rating or the quit popup) shares the screen with no other:
        // the wait starts again once it has gone.
        if ((list && list->gameObject().activeInHierarchy()) ||
            gm->screenType() == ScreenType::LEADERBOARD ||
            engine::Settings::GetString("sign_in") == "fail" || gm->state() == GameState::Replaying)
            m_LeaderboardOwedSince = -1.0;
        else if (ScreensUp(world, rating) & (RATING | QUIT))
            m_LeaderboardOwedSince = m_Now;
        else if (m_Now - m_LeaderboardOwedSince > PRESS_WAIT_SECONDS)
            return Fail(frame, "presses",
                        "a leaderboard button was pressed and the leaderboard did not come "
                        "within " +
                            std::to_string(static_cast<int>(PRESS_WAIT_SECONDS)) + " s");
    }
    return true;
}

bool PlayChecker::CheckTrayDrawn(int64_t frame) {
    GameManager* gm = Manager();
    BlockSpawner* spawner = gm->spawner();
    Board* board = gm->board();
    if (!spawner || !board)
        return true;
    const PlayerInput* input = gm->m_Input.Get();
    const bool fingerDown = engine::Input::touchCount() > 0;
    bool anyHeld = false;
    for (int i = 0; i < BlockSpawner::SLOT_COUNT; ++i) {
        Block* block = spawner->GetBlock(i);
        const size_t s = static_cast<size_t>(i);
        if (!block || s >= spawner->m_SpawningPositions.size() ||
            !spawner->m_SpawningPositions[s]) {
            m_TrayHad[s] = false;
            continue;
        }
        const engine::Vec3 drawn = block->transform().position();
        const engine::Vec3 slot = spawner->m_SpawningPositions[s]->transform().position();
        const bool held =
            fingerDown && input && input->hasSelected() && input->selectedIndex() == i;
        const bool moved = m_TrayHad[s] && engine::Vec3::Distance(drawn, m_TrayDrawnAt[s]) > 1e-4f;
        const bool atSlot = std::hypot(drawn.x - slot.x, drawn.y - slot.y) <= SLOT_TOLERANCE;
        const bool placing = gm->placingBlock() && block->isMoving();
        m_TrayHad[s] = true;
        m_TrayDrawnAt[s] = drawn;
        anyHeld = anyHeld || held || moved || block->isMoving();
        // A block rests in its slot unless a finger holds it, it glides, or it is placed.
        if (!atSlot && !held && !moved && !placing)
            return Fail(frame, "tray drawn",
                        "the block of slot " + std::to_string(i) + " rests at " + Point(drawn) +
                            ", away from its slot at " + Point(slot) + ", with no finger on it");
    }
    // A preview on the board belongs to a held block, or to the placement that lands.
    if (anyHeld || gm->placingBlock())
        return true;
    for (int x = 0; x < Board::GRID_SIZE; ++x)
        for (int y = 0; y < Board::GRID_SIZE; ++y) {
            const GridElement* cell = board->GetElement(x, y);
            if (cell && (cell->state() == GridElementState::EMPTY_HIGHLIGHT ||
                         cell->state() == GridElementState::FILLED_HIGHLIGHT))
                return Fail(frame, "preview left",
                            "cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") shows a preview and no block is held");
        }
    return true;
}

void PlayChecker::TrackFingers() {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch& t = engine::Input::GetTouch(i);
        Finger* slot = nullptr;
        for (Finger& f : m_Fingers)
            if (f.id == t.fingerId)
                slot = &f;
        if (t.phase == engine::TouchPhase::Began) {
            if (!slot)
                for (Finger& f : m_Fingers)
                    if (f.id < 0 && !slot)
                        slot = &f;
            if (slot)
                *slot = {t.fingerId, t.position, false};
        } else if (slot && t.phase == engine::TouchPhase::Moved &&
                   std::hypot(t.position.x - slot->pressedAt.x, t.position.y - slot->pressedAt.y) >
                       0.5f) {
            slot->moved = true;
        }
    }
}

bool PlayChecker::CheckTaps(int64_t frame) {
    GameManager* gm = Manager();
    const bool rose = gm->placingBlock() && !m_WasPlacing && gm->state() == GameState::Playing;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch& t = engine::Input::GetTouch(i);
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
            continue;
        for (Finger& f : m_Fingers) {
            if (f.id != t.fingerId)
                continue;
            // A block is placed by a drag: a release with no move since the press places
            // nothing.
            if (rose && t.phase == engine::TouchPhase::Ended && !f.moved)
                return Fail(frame, "tap placed a block",
                            "finger " + std::to_string(t.fingerId) +
                                " went down and up without moving, and a block was placed");
            f.id = -1;
        }
    }
    return true;
}

bool PlayChecker::CheckSpawnCount(int64_t frame) {
    GameManager* gm = Manager();
    BlockSpawner* spawner = gm->spawner();
    if (!spawner)
        return true;
    if (TutorialActive(*gm)) {
        m_TutorialSeen = true;
        return true;
    }
    if (!m_TutorialSeen || gm->placingBlock() || gm->state() != GameState::Playing)
        return true;
    bool dealt = false;
    for (int i = 0; i < BlockSpawner::SLOT_COUNT; ++i)
        dealt = dealt || spawner->GetBlock(i);
    if (!dealt)
        return true;
    // The first tray after the tutorial: the trays the tutorial held back count.
    m_TutorialSeen = false;
    if (spawner->spawnedCount() < SPAWNS_AFTER_TUTORIAL)
        return Fail(frame, "spawn count",
                    "the first tray after the tutorial comes at spawn count " +
                        std::to_string(spawner->spawnedCount()) + ", under " +
                        std::to_string(SPAWNS_AFTER_TUTORIAL));
    return true;
}

bool PlayChecker::CheckScreens(int64_t frame) {
    engine::World& world = *engine::World::Current();
    GameManager* gm = Manager();
    const GUIRating* rating = nullptr;
    unsigned up = ScreensUp(world, rating);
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
    m_PrevUp = up;
    if ((up & GAME_OVER) && gm->state() != GameState::Lose)
        return Fail(frame, "game over outside a lost game",
                    std::string("the game-over screen is up in state ") + ToString(gm->state()));
    return true;
}

bool PlayChecker::CheckScore(int64_t frame) {
    GameManager* gm = Manager();
    ScoreController* score = gm->scoreController();
    if (!score)
        return true;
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
        m_Expected = score->currentScore();
        m_Started = true;
        m_WasPlacing = false;
    }
    m_PrevState = state;
    const bool placing = gm->placingBlock();
    // The model takes a placement in the frame it begins: its points count from then.
    if (m_Started && playing && placing && !m_WasPlacing) {
        const rules::PlacementStep& step = gm->lastPlacement();
        if (step.placed)
            m_Expected += step.elementPoints + step.linePoints;
    }
    m_WasPlacing = placing && playing;
    if (TutorialActive(*gm)) {
        m_Expected = score->currentScore();
        return true;
    }
    if (m_Started && playing && !placing && score->currentScore() != m_Expected)
        return Fail(frame, "score",
                    std::to_string(score->currentScore()) +
                        " points, the placements since the game began earned " +
                        std::to_string(m_Expected));
    return true;
}

bool PlayChecker::CheckModelShown(int64_t frame) {
    GameManager* gm = Manager();
    Board* board = gm->board();
    BlockSpawner* spawner = gm->spawner();
    ScoreController* score = gm->scoreController();
    // At rest in play the picture has caught up with the model.
    if (!board || !spawner || !score || gm->state() != GameState::Playing || gm->placingBlock())
        return true;
    const rules::BoardModel& cells = board->model();
    for (int x = 0; x < Board::GRID_SIZE; ++x)
        for (int y = 0; y < Board::GRID_SIZE; ++y) {
            const GridElement* cell = board->GetElement(x, y);
            const GridElementTypeData* shown = cell ? cell->typeData() : nullptr;
            const int shownType = shown ? static_cast<int>(shown->type) : -1;
            const int held = cells.IsFilled(x, y) ? static_cast<int>(cells.TypeAt(x, y)) : -1;
            if (cell && shownType != held)
                return Fail(frame, "board shown",
                            "cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") shows colour " + std::to_string(shownType) +
                                ", the model holds " + std::to_string(held));
        }
    for (int i = 0; i < BlockSpawner::SLOT_COUNT; ++i) {
        const rules::TraySlot& slot = spawner->model().slot(i);
        const Block* block = spawner->GetBlock(i);
        const std::string shown =
            block ? block->Id() + " " +
                        std::to_string(block->typeData() ? static_cast<int>(block->typeData()->type)
                                                         : -1)
                  : "nothing";
        const std::string held =
            slot.empty() ? "nothing" : slot.id + " " + std::to_string(static_cast<int>(slot.type));
        if (shown != held)
            return Fail(frame, "tray shown",
                        "slot " + std::to_string(i) + " shows " + shown + ", the model holds " +
                            held);
    }
    if (score->shownScore() != score->currentScore() ||
        score->shownHighScore() != score->highScore())
        return Fail(frame, "score shown",
                    "the labels show " + std::to_string(score->shownScore()) + " and best " +
                        std::to_string(score->shownHighScore()) + ", the model holds " +
                        std::to_string(score->currentScore()) + " and " +
                        std::to_string(score->highScore()));
    return true;
}

bool PlayChecker::CheckSavedGame(int64_t frame) {
    GameManager* gm = Manager();
    // The loss reaches the game at the start of the frame: it saves if the game was in play
    // then (not when the start-up or a replay hands play over later in that frame).
    if (m_FocusLossQueued && m_PlayingBeforeFrame) {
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
    if (gm->placingBlock())
        return true;
    m_SavedPending = false;
    Board* board = gm->board();
    BlockSpawner* spawner = gm->spawner();
    ScoreController* score = gm->scoreController();
    if (!board || !spawner || !score)
        return true;
    // The model took the placement under way (if any) before the save: what was saved is the
    // model as it stands.
    const std::string savedBoard = PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA);
    if (BoardCells(savedBoard) != BoardCells(board->model().GetBoardData()))
        return Fail(frame, "saved game", "the saved board is not the model's board");
    nlohmann::json savedTray = Tray(PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA));
    nlohmann::json liveTray = Tray(spawner->model().GetBlocksData());
    if (savedTray != liveTray)
        return Fail(frame, "saved game",
                    "the saved tray " + savedTray.dump() + " is not the tray " + liveTray.dump());
    int32_t savedScore = PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE);
    if (savedScore != score->currentScore())
        return Fail(frame, "saved game",
                    "the saved score " + std::to_string(savedScore) + " is not the score " +
                        std::to_string(score->currentScore()));
    return true;
}

bool PlayChecker::Settled() const {
    GameManager* gm = Manager();
    engine::World& world = *engine::World::Current();
    const GUIRating* rating = nullptr;
    unsigned up = ScreensUp(world, rating);
    // Nothing is at rest while a finger is on the screen (a touch the platform cancelled is
    // let go a frame later).
    if (engine::Input::touchCount() > 0)
        return false;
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
    if (up & ~PAUSE_MENU)
        return false;
    // Play at rest: the board in place, nothing placing, touches taken.
    if (gm->state() != GameState::Playing || gm->placingBlock() ||
        gm->taskState() != TaskState::Idle)
        return false;
    const PlayerInput* input = gm->m_Input.Get();
    if (!input || !input->canTouch() || input->hasSelected())
        return false;
    // Every tray block at rest in its slot, none held or gliding home.
    if (BlockSpawner* spawner = gm->spawner())
        for (int i = 0; i < BlockSpawner::SLOT_COUNT; ++i)
            if (const Block* block = spawner->GetBlock(i); block && block->isMoving())
                return false;
    if (engine::GameObject* grid = gm->m_GridTrans.Get())
        if (std::fabs(grid->transform().localPosition.x) > 0.001f)
            return false;
    // A drag places a block if one fits; where none does (a restored board that takes none
    // of its tray), the pause menu's replay starts a game.
    return true;
}

bool PlayChecker::AfterFrame(int64_t frame, engine::World& world,
                             std::optional<int64_t> nextInput) {
    if (!m_Failure.empty())
        return false;
    m_Now = world.clock().gameTime;
    TrackFingers();
    if (!CheckStoredScores(frame))
        return false;
    if (!Manager() || world.activeSceneName() != "GamePlay")
        return true;
    if (!CheckScreens(frame) || !CheckInterstitials(frame, world) || !CheckPresses(frame, world) ||
        !CheckTrayDrawn(frame) || !CheckTaps(frame) || !CheckSpawnCount(frame) ||
        !CheckScore(frame) || !CheckModelShown(frame) || !CheckSavedGame(frame))
        return false;
    if (nextInput && *nextInput <= SETTLE_FRAMES) {
        m_InputEndTime = -1.0;
        m_SettledInPause = false;
        return true;
    }
    const double now = m_Now;
    if (m_InputEndTime < 0.0)
        m_InputEndTime = now;
    if (!m_SettledInPause && Settled())
        m_SettledInPause = true;
    if (m_SettledInPause) {
        // After the last input there is nothing more to see.
        m_Done = !nextInput;
        return true;
    }
    if (now - m_InputEndTime > SETTLE_SECONDS)
        return Fail(frame, "does not settle",
                    "no drag can place a block and no button starts a game " +
                        std::to_string(static_cast<int>(SETTLE_SECONDS)) +
                        " s after the input stopped");
    return true;
}

} // namespace Orvo::app
