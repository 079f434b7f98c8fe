/*
 * Registers two scenes with a world, pairing each scene's key with a builder that creates one game
 * object carrying one component.
 */
#include "app/Scenes.h"

#include "foundation/Preload.h"
#include "game/GameManager.h"
#include "platform/core/World.h"

namespace Orvo::app {
namespace {

void BuildStartup(engine::World& world) {
    world.CreateGameObject("Preload")->AddComponent<Preload>();
}

void BuildGamePlay(engine::World& world) {
    world.CreateGameObject("GameManager")->AddComponent<GameManager>();
}

} // namespace

void RegisterScenes(engine::World& world) {
    world.RegisterScene(STARTUP_SCENE, BuildStartup);
    // This key is Preload's own constant, so changing it there changes the registration too.
    world.RegisterScene(Preload::PLAY_SCENE, BuildGamePlay);
}

} // namespace Orvo::app
