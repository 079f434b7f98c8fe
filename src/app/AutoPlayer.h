// A bot for unattended play: whenever the game accepts a drag it puts a block where it fits,
// preferring moves that break lines, and after a loss it replays as a player would.
#pragma once

#include <cstdint>

namespace engine {
class InputSystem;
}

namespace Orvo::app {

class DragDriver;

class AutoPlayer {
public:
    explicit AutoPlayer(engine::InputSystem& input);
    ~AutoPlayer();
    void BeforeFrame(int64_t frame);

private:
    engine::InputSystem& m_Input;
};

} // namespace Orvo::app
