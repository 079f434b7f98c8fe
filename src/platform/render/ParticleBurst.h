// A small burst of sprite particles: shards fly out from the object, fall under gravity,
// bounce on a floor line and fade. Particles are child sprite renderers made once, so a
// pooled burst replays without allocating. Each floor hit is reported to a listener.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace engine {

class SpriteRenderer;

class ParticleBurst : public Behaviour {
public:
    int count = 10;
    SpritePtr sprite;
    Color color = Color::White();
    float minSpeed = 2.0f;
    float maxSpeed = 6.0f;
    float gravity = 22.0f; // world units per second squared, downward
    float lifetime = 1.2f; // seconds, each particle a little less or more
    float minSize = 0.18f;
    float maxSize = 0.34f;
    float floorY = -1000.0f; // world y of the line particles bounce on
    float bounce = 0.35f;    // share of the downward speed kept at a bounce
    int sortingOrder = 40;
    // Called once per floor hit.
    std::function<void()> onCollision;

    // Emits every particle from the object's position; the draws go through the game's
    // one random source.
    void Play();
    void Stop();
    bool isPlaying() const { return m_Playing; }
    int aliveCount() const;

    void Update() override;
    void OnDisable() override { Stop(); }

private:
    struct Particle {
        SpriteRenderer* renderer = nullptr;
        Vec2 velocity;
        float age = 0.0f;
        float life = 1.0f;
        float spin = 0.0f;
        float size = 0.25f;
        bool alive = false;
    };
    void EnsureParticles();
    std::vector<Particle> m_Particles;
    bool m_Playing = false;
};

} // namespace engine
