// What each of the game's buttons is called for a player who cannot see it (a screen reader,
// switch access): the buttons that show only a picture are named here, in the player's
// language; a button with a label is called by its label.
#pragma once

#include <string_view>

namespace Orvo {

// The name of the button whose object is called `objectName` ("HomePlayButton"), or an empty
// view when the button is not one of the game's picture buttons.
[[nodiscard]] std::string_view ButtonName(std::string_view objectName);

} // namespace Orvo
