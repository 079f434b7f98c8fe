// A modal message box of the windowing system, for the few errors a player starting the game
// from a desktop would otherwise never see.
#pragma once

#include <string>

namespace engine {

// Shows `text` under `title` and waits until it is closed. Does nothing where no box can be
// shown (no display).
void ShowErrorBox(const std::string& title, const std::string& text);

} // namespace engine
