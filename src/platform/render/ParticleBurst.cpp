#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

void ParticleBurst::EnsureParticles() {
    if (static_cast<int>(m_Particles.size()) >= count)
        return;
    m_Particles.reserve(static_cast<size_t>(count));
    while (static_cast<int>(m_Particles.size()) < count) {
        GameObject* go = world().CreateGameObject("Particle", &transform());
        Particle p;
        p.renderer = go->AddComponent<SpriteRenderer>();
        go->SetActive(false);
        m_Particles.push_back(p);
    }
}

void ParticleBurst::Play() {
    EnsureParticles();
    const float tau = 6.2831853f;
    for (int i = 0; i < count; ++i) {
        Particle& p = m_Particles[static_cast<size_t>(i)];
        // Mostly upward, so shards rise out of the board before they fall.
        float angle = tau * 0.08f + Random::Range(0.0f, tau * 0.34f);
        float speed = Random::Range(minSpeed, maxSpeed);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.age = 0.0f;
        p.life = lifetime * Random::Range(0.75f, 1.25f);
        p.spin = Random::Range(-540.0f, 540.0f);
        p.size = Random::Range(minSize, maxSize);
        p.alive = true;
        GameObject& go = p.renderer->gameObject();
        go.transform().localPosition = {Random::Range(-0.3f, 0.3f), Random::Range(-0.3f, 0.3f), 0};
        go.transform().localScale = Vec3::One();
        go.transform().localRotation = Random::Range(0.0f, 360.0f);
        p.renderer->sprite = sprite;
        p.renderer->color = color;
        p.renderer->size = Vec2{p.size, p.size};
        p.renderer->sortingOrder = sortingOrder;
        go.SetActive(true);
    }
    m_Playing = count > 0;
}

void ParticleBurst::Stop() {
    for (Particle& p : m_Particles) {
        p.alive = false;
        if (p.renderer)
            p.renderer->gameObject().SetActive(false);
    }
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
    const float sx = scale.x != 0.0f ? scale.x : 1.0f;
    const float sy = scale.y != 0.0f ? scale.y : 1.0f;
    const float localFloor = (floorY - origin.y) / sy;
    for (Particle& p : m_Particles) {
        if (!p.alive)
            continue;
        p.age += dt;
        Transform& t = p.renderer->transform();
        if (p.age >= p.life) {
            p.alive = false;
            t.gameObject().SetActive(false);
            continue;
        }
        any = true;
        p.velocity.y -= gravity * dt;
        Vec3 local = t.localPosition + Vec3{p.velocity.x * dt / sx, p.velocity.y * dt / sy, 0};
        if (local.y < localFloor && p.velocity.y < 0.0f) {
            local.y = localFloor;
            p.velocity.y = -p.velocity.y * bounce;
            p.velocity.x *= 0.6f;
            if (onCollision)
                onCollision();
        }
        t.localPosition = local;
        t.localRotation += p.spin * dt;
        float remaining = 1.0f - p.age / p.life;
        // Full colour for most of the flight, then a quick fade.
        p.renderer->color = color.WithAlpha(color.a * std::min(1.0f, remaining * 3.0f));
    }
    m_Playing = any;
}

} // namespace engine
