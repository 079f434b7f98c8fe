// The layout of the leaderboard list the desktop game services show: a popup of the canvas's
// screen manager with its rows and close button, and the overlay that opens it.
#pragma once

namespace engine {
class Transform;
class World;
} // namespace engine

namespace Orvo::app {

// Adds the popup to `canvas`, registered with the canvas's screen manager, and the overlay.
void BuildLeaderboardPopup(engine::World& world, engine::Transform& canvas);

} // namespace Orvo::app
