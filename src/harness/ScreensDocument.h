// The screens' members of the state document: which of the game's screens and popups are up,
// the sound switch, the opened addresses and the game manager's screen type.
#pragma once

#include <nlohmann/json.hpp>

namespace Orvo::app {

// Adds "soundOn", "openedUrls" and, into doc["screens"], "rating", "quit" and "pauseMenu".
void DescribeMenuAndPopups(nlohmann::json& doc);

// Adds "home", "gameOver" and "leaderboard" to doc["screens"] (each true from the moment it
// is activated until its hide has completed), "newBest" and the game manager's "screenType".
void DescribeHomeAndGameOver(nlohmann::json& doc);

} // namespace Orvo::app
