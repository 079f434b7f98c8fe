// A small burst of sprite particles: shards fly out from the object, fall under gravity,
// bounce on a floor line (or fall through it after a set number of bounces) and fade. The particles
// are plain values inside the component and the draw pass draws them as sprites, so a burst costs
// one object and replays without allocating. Each floor hit is reported to a listener.
#pragma once

#include <array>
#include <cmath>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"

namespace engine {

class ParticleBurst : public Behaviour {
public:
    static constexpr int MAX_PARTICLES = 16;

    int count = 10; // at most MAX_PARTICLES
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
    // Bounces of one particle on the floor line before it falls through it (negative: no
    // limit), and the share of its life after which it starts to fade out.
    int maxBounces = -1;
    float fadeFrom = 2.0f / 3.0f;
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

    // Calls visit(Vec3 worldPosition, Vec2 worldSize, float degrees, Color color) for each
    // live particle, in emission order.
    template <typename Visitor> void ForEachParticle(Visitor&& visit) const {
        if (!m_Playing)
            return;
        const Transform& t = transform();
        const Vec3 scale = t.lossyScale();
        const float turn = t.rotation();
        for (const Particle& p : m_Particles)
            if (p.alive)
                visit(t.TransformPoint({p.position.x, p.position.y, 0.0f}),
                      Vec2{p.size * std::abs(scale.x), p.size * std::abs(scale.y)},
                      turn + p.rotation, color.WithAlpha(color.a * p.alpha));
    }

private:
    struct Particle {
        Vec2 position; // in the burst's own space
        Vec2 velocity;
        float rotation = 0.0f;
        float age = 0.0f;
        float life = 1.0f;
        float spin = 0.0f;
        float size = 0.25f;
        float alpha = 1.0f;
        int bounces = 0;
        bool alive = false;
    };
    std::array<Particle, MAX_PARTICLES> m_Particles{};
    bool m_Playing = false;
};

} // namespace engine
