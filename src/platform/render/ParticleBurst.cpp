/*
 * Runs a burst over a fixed array of particles. Play seeds the first slots and clears the rest,
 * then Update ages, moves, bounces and fades the live ones until none is left. m_Playing gates
 * both Update and the header's ForEachParticle, so a finished burst costs one test a frame.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace engine {

void ParticleBurst::Play() {
    const float tau = 6.2831853f;
    const int n = std::clamp(count, 0, MAX_PARTICLES);
    // The loop covers every slot, not just the first n, so particles left from an earlier burst
    // are cleared on a replay.
    for (int i = 0; i < MAX_PARTICLES; ++i) {
        Particle& p = m_Particles[static_cast<size_t>(i)];
        p.alive = i < n;
        if (!p.alive)
            continue;
        // Mostly upward, so shards rise out of the board before they fall.
        float angle = tau * 0.08f + Random::Effects::Range(0.0f, tau * 0.34f);
        // The angle lies between 28.8 and 151.2 degrees, centred on straight up.
        float speed = Random::Effects::Range(minSpeed, maxSpeed);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0.0f;
        p.life = lifetime * Random::Effects::Range(0.75f, 1.25f);
        p.spin = Random::Effects::Range(-540.0f, 540.0f);
        p.size = Random::Effects::Range(minSize, maxSize);
        p.alpha = 1.0f;
        p.bounces = 0;
        p.position = {Random::Effects::Range(-0.3f, 0.3f), Random::Effects::Range(-0.3f, 0.3f)};
        p.rotation = Random::Effects::Range(0.0f, 360.0f);
    }
    m_Playing = n > 0;
}

void ParticleBurst::Stop() {
    for (Particle& p : m_Particles)
        p.alive = false;
    m_Playing = false;
}

int ParticleBurst::aliveCount() const {
    return static_cast<int>(std::count_if(m_Particles.begin(), m_Particles.end(),
                                          [](const Particle& p) { return p.alive; }));
}

void ParticleBurst::Update() {
    if (!m_Playing)
        return;
    const float dt = Time::deltaTime();
    bool any = false;
    // Particles move in the burst's own space; its world placement is looked up once.
    const Vec3 origin = transform().position();
    const Vec3 scale = transform().lossyScale();
    // A zero scale counts as 1, since the steps below divide by it.
    const float sx = scale.x != 0.0f ? scale.x : 1.0f;
    const float sy = scale.y != 0.0f ? scale.y : 1.0f;
    // With floorY -3, the origin at 1 and a scale of 2, the local floor is -2.
    const float localFloor = (floorY - origin.y) / sy;
    for (Particle& p : m_Particles) {
        if (!p.alive)
            continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            continue;
        }
        any = true;
        p.velocity.y -= gravity * dt;
        Vec2 local = p.position + Vec2{p.velocity.x * dt / sx, p.velocity.y * dt / sy};
        const bool floorHolds = maxBounces < 0 || p.bounces < maxBounces;
        // Only a falling particle bounces; once its bounces are used up it passes through the
        // line.
        if (floorHolds && local.y < localFloor && p.velocity.y < 0.0f) {
            ++p.bounces;
            local.y = localFloor;
            p.velocity.y = -p.velocity.y * bounce;
            p.velocity.x *= 0.6f;
            if (onCollision)
                onCollision();
        }
        p.position = local;
        p.rotation += p.spin * dt;
        // Full colour until `fadeFrom` of the life, then a linear fade to nothing at its end.
        const float fading = std::max(1.0f - fadeFrom, 0.01f);
        // With fadeFrom at 2/3, a particle at 5/6 of its life has alpha (1/6) / (1/3) = 0.5.
        p.alpha = std::clamp((1.0f - p.age / p.life) / fading, 0.0f, 1.0f);
    }
    m_Playing = any;
}

} // namespace engine
