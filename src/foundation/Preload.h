// The only component of the start-up scene: it replaces that scene with the play scene.
#pragma once

#include "foundation/BaseBehaviour.h"

class Preload : public BaseBehaviour {
public:
    static constexpr const char* PLAY_SCENE = "GamePlay";
    void Awake() override;
};
