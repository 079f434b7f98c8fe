#include "app/AutoPlayer.h"

namespace Orvo::app {

AutoPlayer::AutoPlayer(engine::InputSystem& input) : m_Input(input) {}
AutoPlayer::~AutoPlayer() = default;
void AutoPlayer::BeforeFrame(int64_t) {}

} // namespace Orvo::app
