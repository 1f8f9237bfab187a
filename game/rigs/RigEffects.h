#pragma once
// The particle effects of the rigs, made in code: one-shot bursts that remove themselves when
// spawned as copies, and loops that a component steers (flames).

#include <string>

#include "engine/math/Color.h"
#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Scene;
class Transform;
}  // namespace engine

class RigEffects {
public:
    struct Burst {
        engine::Color color;
        int count = 30;
        float speed = 2;
        float size = 0.08f;
        float lifetime = 0.6f;
        float gravity = 1;
        float radius = 0.1f;
    };
    // A one-shot burst; copies of it destroy themselves once it has played.
    static engine::ParticleSystem& AddBurst(engine::GameObject& go, const Burst& b);
    // A looping emitter (flames, sweat, glow).
    static engine::ParticleSystem& AddLoop(engine::GameObject& go, const engine::Color& color, float rate,
                                           float speed, float size, float lifetime, float gravity, int maxParticles);

    static engine::GameObject& BloodBurst(engine::Scene& scene, engine::Transform& parent, const std::string& name);
    static engine::GameObject& Flames(engine::Scene& scene, engine::Transform& parent);
};
