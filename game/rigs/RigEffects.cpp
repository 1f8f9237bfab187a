/*
 * Builds the rigs' particle effects by adding a ParticleSystem to a game object and setting it up
 * in code. AddBurst and AddLoop hold the two general setups, one emitting a single batch and one
 * emitting at a steady rate. BloodBurst and Flames create a child object under the given parent
 * and apply one of them with fixed values.
 */
#include "game/rigs/RigEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"

using engine::ParticleSystem;

ParticleSystem& RigEffects::AddBurst(engine::GameObject& go, const Burst& b) {
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.duration = b.lifetime;
    ps.looping = false;
    ps.playOnAwake = true;
    // The spread keeps particles from looking alike: a lifetime of 0.7 gives 0.42 to 0.7 seconds,
    // and a speed of 3 gives 1.5 to 3.
    ps.startLifetime = {b.lifetime * 0.6f, b.lifetime};
    ps.startSpeed = {b.speed * 0.5f, b.speed};
    ps.startSize = {b.size * 0.6f, b.size};
    ps.startColor = b.color;
    ps.gravityModifier = b.gravity;
    ps.rateOverTime = 0;
    // With a rate of 0, this batch at time 0 is the only emission, and the particle cap below
    // equals its count so that all of it fits.
    ps.bursts = {ParticleSystem::Burst{0, b.count}};
    ps.shape = ParticleSystem::ShapeType::Sphere;
    ps.radius = b.radius;
    ps.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.stopAction = ParticleSystem::StopAction::Destroy;
    ps.maxParticles = b.count;
    return ps;
}

ParticleSystem& RigEffects::AddLoop(engine::GameObject& go, const engine::Color& color, float rate, float speed,
                                    float size, float lifetime, float gravity, int maxParticles) {
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.duration = 1;
    ps.looping = true;
    ps.playOnAwake = true;
    ps.startLifetime = {lifetime * 0.6f, lifetime};
    ps.startSpeed = {speed * 0.5f, speed};
    ps.startSize = {size * 0.6f, size};
    ps.startColor = color;
    ps.gravityModifier = gravity;
    ps.rateOverTime = rate;
    ps.shape = ParticleSystem::ShapeType::Sphere;
    ps.radius = 0.08f;
    ps.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.maxParticles = maxParticles;
    return ps;
}

engine::GameObject& RigEffects::BloodBurst(engine::Scene& scene, engine::Transform& parent, const std::string& name) {
    auto& go = scene.CreateGameObject(name, &parent);
    AddBurst(go, {engine::Color(0.75f, 0.02f, 0.02f, 1), 40, 3, 0.07f, 0.7f, 1.5f, 0.06f});
    return go;
}

engine::GameObject& RigEffects::Flames(engine::Scene& scene, engine::Transform& parent) {
    auto& go = scene.CreateGameObject("Flames", &parent);
    // The burn routine raises the cap to 25 while the part burns and drops it to 0 after.
    auto& ps = AddLoop(go, engine::Color(1.0f, 0.55f, 0.1f, 1), 40, 1.2f, 0.12f, 0.5f, -0.4f, 0);
    ps.useColorOverLifetime = false;
    return go;
}
