// Sits on a break effect: about one particle hit in five plays the collision tick.
#pragma once

#include "foundation/BaseBehaviour.h"

namespace Orvo {

class BrokenBlockParticle : public BaseBehaviour {
public:
    void Awake() override;
    // One particle of the effect hit something.
    void OnParticleCollision();
};

} // namespace Orvo
