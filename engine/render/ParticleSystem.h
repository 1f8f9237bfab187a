#pragma once
// ParticleSystem: emits camera-facing particles over time and in bursts, from a sphere, cone or
// box, with gravity, colour over life and a cap on live particles that may change every frame.
// The render system advances every playing system once per frame (Animate phase) with the
// run's random generator. With stopAction Destroy the effect's object removes itself once it
// has stopped and its last particle is gone (effect templates clean up after themselves).
//
//   {"type": "ParticleSystem", "duration": 0.5, "looping": false, "startLifetime": [0.4, 0.8],
//    "startSpeed": [2, 4], "startSize": [0.1, 0.2], "startColor": "#ff4000",
//    "rateOverTime": 0, "bursts": [{"time": 0, "count": 30}], "shape": "sphere", "radius": 0.2,
//    "gravityModifier": 1, "stopAction": "destroy"}

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/MathTypes.h"

namespace engine {

class ParticleSystem final : public Component {
    COMPONENT(ParticleSystem)
public:
    enum class ShapeType { Sphere, Cone, Box };
    enum class StopAction { None, Disable, Destroy };
    enum class SimulationSpace { Local, World };

    struct Burst {
        float time = 0;
        int count = 30;
        void Fields(FieldVisitor& v);
    };

    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color;
    };

    // Main module. Ranges are [min, max]; a value is drawn uniformly per particle.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startDelay = 0;
    Vector2 startLifetime{5, 5};
    Vector2 startSpeed{5, 5};
    Vector2 startSize{1, 1};
    Color startColor = Color::White();
    float gravityModifier = 0;
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    StopAction stopAction = StopAction::None;

    // Emission.
    float rateOverTime = 10;
    std::vector<Burst> bursts;

    // Shape: a sphere of radius; a cone along local +Z with base radius and half angle; a box.
    ShapeType shape = ShapeType::Cone;
    float radius = 1;
    float angle = 25;
    Vector3 boxSize{1, 1, 1};

    // Over lifetime.
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime;
    bool useSizeOverLifetime = false;
    AnimationCurve sizeOverLifetime;

    // Control. withChildren applies the same to the systems below this object.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the system by dt seconds (the render system calls it once per frame).
    void Simulate(float dt);
    // World position of a particle and its current colour and size.
    Vector3 WorldPosition(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    friend class RenderSystem;
    void EmitOne();
    void EnforceCap();
    void RunStopAction();
    template <class F>
    void ForTree(bool withChildren, F&& f);

    std::vector<Particle> particles_;
    std::vector<bool> burstFired_;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool stopActionPending_ = false;
    bool registered_ = false;
};

void Visit(FieldVisitor& v, const char* name, ParticleSystem::ShapeType& e);
void Visit(FieldVisitor& v, const char* name, ParticleSystem::StopAction& e);
void Visit(FieldVisitor& v, const char* name, ParticleSystem::SimulationSpace& e);

}  // namespace engine
