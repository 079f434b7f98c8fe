// The layout of the home and game-over screens (GUIHome, GUIGameOver): their panels, buttons
// and tiles, wired into the two components.
#pragma once

class GUIHome;
class GUIGameOver;

namespace engine {
class Transform;
class World;
} // namespace engine

namespace Orvo::app {

// Lays out both screens in the safe area (hidden, on top of what is there already) and wires
// them into the two components; then adds the leaderboard popup to the canvas
// (leaderboard/LeaderboardLayout.h), which the two screens' leaderboard buttons open.
void BuildHomeAndGameOver(engine::World& world, engine::Transform& safeArea,
                          engine::Transform& canvas, GUIHome& home, GUIGameOver& gameOver);

} // namespace Orvo::app
