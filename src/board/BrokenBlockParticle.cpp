/*
 * Hooks into the collision callback of a particle burst on the same object and answers some hits
 * with a sound; without a burst, Awake does nothing.
 */
#include "board/BrokenBlockParticle.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleBurst.h"
#include "sound/SoundManager.h"

namespace Orvo {

void BrokenBlockParticle::Awake() {
    if (auto* burst = gameObject().GetComponent<engine::ParticleBurst>()) {
        engine::Ref<BrokenBlockParticle> self(this);
        burst->onCollision = [self] {
            if (self)
                self->OnParticleCollision();
        };
    }
}

void BrokenBlockParticle::OnParticleCollision() {
    // Every hit uses up one draw, silent or not.
    if (engine::Random::Effects::value() >= 0.8f)
        SoundManager::Instance()->PlayParticleCollision();
}

} // namespace Orvo
