// A bot for unattended play: whenever the game accepts a drag it drags a block to a place
// where it fits, preferring moves that break lines and then moves that fit snugly; after a
// loss, or in a restored position where nothing fits, it replays as a player would, and it
// closes ads. Everything it does is a touch, so a recording of its session replays alone.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "rules/BlockShape.h"

namespace engine {
class InputSystem;
}

namespace Orvo::app {

class ButtonTap;
class DragDriver;

class AutoPlayer {
public:
    explicit AutoPlayer(engine::InputSystem& input);
    ~AutoPlayer();
    void BeforeFrame(int64_t frame);
    int gamesStarted() const { return m_Replays; }
    int movesMade() const { return m_Moves; }

    // The bot's choice on the model, shared with the rules-only simulation: the slot and
    // the cell for the first element of the best move on a board with `filled` cells (the
    // first best in slot, column and row order); false when no block fits. An empty shape
    // is an empty slot.
    static bool BestMove(uint64_t filled, const std::array<rules::BlockShape, 3>& slots, int& slot,
                         int& cellX, int& cellY);

private:
    // The bot's finger for buttons, apart from the drag's and the scripts'.
    static constexpr int TAP_FINGER = 8;
    // Frames a player takes before a press and between presses.
    static constexpr int64_t PRESS_PAUSE = 30;

    bool ChooseMove(int& slot, int& cellX, int& cellY) const;
    // Touches the button if it is on the screen; false when it is not.
    bool Tap(const std::string& button, int64_t frame);

    std::unique_ptr<DragDriver> m_Drag;
    std::unique_ptr<ButtonTap> m_Tap;
    int64_t m_WaitUntil = 0;
    int64_t m_AdCloseSeen = -1; // the frame the ad's close button was first seen up
    int m_Replays = 0;
    int m_Moves = 0;
};

} // namespace Orvo::app
