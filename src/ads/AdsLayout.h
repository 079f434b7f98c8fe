// The user interface of the desktop ad network on the play scene's canvas: the banner strip
// along the bottom edge and the full-screen interstitial popup, wired into the presenter
// that the network draws through.
#pragma once

namespace engine {
class Transform;
class World;
} // namespace engine

namespace Orvo::app {

// Banner strip height in canvas units; the tray must stay above it.
inline constexpr float AD_BANNER_HEIGHT = 84.0f;

// Builds the banner and the popup as the last children of `canvas` (the canvas that carries
// the screen manager, which registers the popup), both hidden, and the presenter.
void BuildAds(engine::World& world, engine::Transform& canvas);

} // namespace Orvo::app
