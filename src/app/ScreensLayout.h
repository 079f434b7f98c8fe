// The layout of the home and game-over screens and of the leaderboard list the desktop game
// services show, and their members of the state document.
#pragma once

#include <nlohmann/json.hpp>

class GUIHome;
class GUIGameOver;

namespace engine {
class Transform;
class World;
} // namespace engine

namespace Orvo::app {

// Lays out both screens in the safe area (hidden, on top of what is there already) and wires
// them into the two components; adds the leaderboard popup to the canvas, registered with the
// canvas's screen manager, and the overlay that opens it for the game services.
void BuildHomeAndGameOver(engine::World& world, engine::Transform& safeArea,
                          engine::Transform& canvas, GUIHome& home, GUIGameOver& gameOver);

// Adds "home", "gameOver" and "leaderboard" to doc["screens"] (each true from the moment it
// is activated until its hide has completed) and the game manager's "screenType".
void DescribeHomeAndGameOver(nlohmann::json& doc);

} // namespace Orvo::app
