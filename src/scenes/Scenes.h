// The scenes of the game, built from designer data: the start-up scene and "GamePlay".
#pragma once

namespace engine {
class World;
}

namespace Orvo::app {

constexpr const char* STARTUP_SCENE = "Startup";

void RegisterScenes(engine::World& world);

} // namespace Orvo::app
