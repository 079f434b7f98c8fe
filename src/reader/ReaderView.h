// What the canvas shows, as plain values for the page's reader: the screen in front, the board's
// 64 cells, the three tray pieces, the scores, every button a touch can press now and the other
// texts on screen, with where each is drawn. Reading it goes over the game's objects and
// allocates nothing; two views compare equal when the player would see no difference that the
// reader tells.
#pragma once

#include <array>
#include <cstdint>

#include "board/GridElementType.h"
#include "game/GameState.h"

namespace engine {
class GameObject;
class World;
namespace ui {
class Text;
}
} // namespace engine

namespace Orvo::reader {

// The screen in front, as a player sees it.
enum class Scene : uint8_t {
    None, // no play scene
    Loading,
    Play,
    Pause,
    Home,
    GameOver,
    Rating,
    Quit,
    Leaderboard,
    Ad,
};

inline constexpr int BOARD_SIDE = 8;
inline constexpr int CELL_COUNT = BOARD_SIDE * BOARD_SIDE;
inline constexpr int SLOTS = 3;
inline constexpr int MAX_PIECE_CELLS = 9;
inline constexpr int MAX_BUTTONS = 24;
inline constexpr int MAX_TEXTS = 24;
inline constexpr int8_t EMPTY_CELL = -1;
// Under a held piece's element: no cell (off the board).
inline constexpr int8_t OFF_BOARD = -1;

// A rectangle of the game's picture, in its pixels from the top left corner.
struct Box {
    int16_t x = 0;
    int16_t y = 0;
    int16_t width = 0;
    int16_t height = 0;
    bool operator==(const Box&) const = default;
};

struct SlotView {
    // The piece's cells relative to its first one, its colour (-1: the slot is empty) and
    // whether it fits anywhere on the board.
    std::array<GridCoordinate, MAX_PIECE_CELLS> cells{};
    uint8_t cellCount = 0;
    int8_t type = -1;
    bool fits = false;
    Box box;
    bool operator==(const SlotView&) const = default;
};

struct ButtonView {
    const engine::GameObject* object = nullptr;
    Box box;
    // A switch shows its state: -1 for a plain button, 0 off, 1 on.
    int8_t pressed = -1;
    bool operator==(const ButtonView&) const = default;
};

struct TextView {
    const engine::ui::Text* text = nullptr;
    uint64_t hash = 0; // of what it says
    bool operator==(const TextView&) const = default;
};

struct ReaderView {
    Scene scene = Scene::None;
    GameState state = GameState::StartUp;
    // The board, the tray and the scores are in view (no screen or ad over them).
    bool boardShown = false;
    std::array<int8_t, CELL_COUNT> cells{}; // by x + 8 * y; EMPTY_CELL or the colour
    Box board;
    std::array<SlotView, SLOTS> tray{};
    int32_t spawnedCount = 0;
    int32_t score = 0;
    int32_t best = 0;
    int32_t bestBeforeGame = 0;
    bool newBest = false; // the game-over screen marks the lost game as a new best
    int32_t placed = 0;   // blocks placed in this game
    bool placing = false;
    int32_t praiseCount = 0;
    int tutorialStep = 0;
    // The slot a finger holds and has moved (-1: none) and the cell under each of its elements
    // as drawn (x + 8 * y, or OFF_BOARD).
    int held = -1;
    std::array<int8_t, MAX_PIECE_CELLS> heldCells{};
    uint8_t heldCount = 0;

    std::array<ButtonView, MAX_BUTTONS> buttons{};
    uint8_t buttonCount = 0;
    std::array<TextView, MAX_TEXTS> texts{};
    uint8_t textCount = 0;

    bool operator==(const ReaderView&) const = default;
};

// Reads what the game shows now, but for the UI's buttons and texts: a few dozen look-ups.
void ReadGame(ReaderView& view);
// Reads the buttons and the texts on the screen: one walk over the UI.
void ReadScreen(engine::World& world, ReaderView& view);

} // namespace Orvo::reader
