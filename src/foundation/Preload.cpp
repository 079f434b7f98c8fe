/*
 * Loads the play scene as soon as its component awakes.
 */
#include "foundation/Preload.h"

#include "platform/core/World.h"

void Preload::Awake() {
    world().LoadScene(PLAY_SCENE);
}
