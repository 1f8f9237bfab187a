/*
 * Emits, ages and retires particles, and stops the effect once it has run out. Play resets the
 * clock, delay and burst flags; Simulate then does the work each frame in a fixed order: move and
 * age, emit for the elapsed time, enforce the cap, and finally run the stop action if one is due.
 * Emission by rate and by burst both go through Emit, which respects maxParticles. particles_
 * stays ordered from oldest to newest, which the cap relies on. The enums are stored in files as
 * text labels through the tables below.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

// Acceleration along world Y, scaled by gravityModifier: a modifier of 0.5 gives -4.905.
constexpr float kGravity = -9.81f;

// Serves reading and writing alike: the current value goes in as its label, and whatever label
// comes back is looked up again, so an untouched text maps to the same value. Labels must match
// exactly, case included. An unknown one throws with the accepted labels listed and leaves e
// unchanged.
template <class E, size_t N>
void VisitByName(FieldVisitor& v, const char* name, E& e, const std::pair<E, const char*> (&table)[N]) {
    std::string text;
    for (auto& [value, label] : table)
        if (value == e) text = label;
    v.Value(name, text);
    for (auto& [value, label] : table) {
        if (text == label) {
            e = value;
            return;
        }
    }
    std::string options;
    for (auto& entry : table) options += (options.empty() ? "" : ", ") + std::string(entry.second);
    throw SceneFileError(std::string("field '") + (name ? name : "") + "': unknown value '" + text + "' (" +
                         options + ")");
}

constexpr std::pair<ParticleSystem::ShapeType, const char*> kShapes[] = {
    {ParticleSystem::ShapeType::Sphere, "sphere"},
    {ParticleSystem::ShapeType::Cone, "cone"},
    {ParticleSystem::ShapeType::Box, "box"},
};
constexpr std::pair<ParticleSystem::StopAction, const char*> kStopActions[] = {
    {ParticleSystem::StopAction::None, "none"},
    {ParticleSystem::StopAction::Disable, "disable"},
    {ParticleSystem::StopAction::Destroy, "destroy"},
};
constexpr std::pair<ParticleSystem::SimulationSpace, const char*> kSpaces[] = {
    {ParticleSystem::SimulationSpace::Local, "local"},
    {ParticleSystem::SimulationSpace::World, "world"},
};

}  // namespace

void Visit(FieldVisitor& v, const char* name, ParticleSystem::ShapeType& e) { VisitByName(v, name, e, kShapes); }
void Visit(FieldVisitor& v, const char* name, ParticleSystem::StopAction& e) { VisitByName(v, name, e, kStopActions); }
void Visit(FieldVisitor& v, const char* name, ParticleSystem::SimulationSpace& e) { VisitByName(v, name, e, kSpaces); }

void ParticleSystem::Burst::Fields(FieldVisitor& v) {
    VISIT(v, time);
    VISIT(v, count);
}

// The lambdas passed in must work on their ps argument, since f may run on other systems than this
// one.
template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

// Does nothing to a system that is already playing. One that was stopped but still has live
// particles starts over and keeps them, and its pending stop action is dropped so the replayed
// effect is not disabled or destroyed midway.
void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) {
        if (ps.playing_) return;
        ps.playing_ = true;
        ps.emitting_ = true;
        ps.stopActionPending_ = false;
        ps.time_ = 0;
        ps.delayLeft_ = std::max(ps.startDelay, 0.0f);
        ps.emitCarry_ = 0;
        ps.burstFired_.assign(ps.bursts.size(), false);
    });
}

// Without clear, live particles finish their lives, because RenderSystem::Animate goes on
// simulating a system that has some. The stop action is only marked here; Simulate runs it once no
// particles are left, so even a clearing stop acts on the next step.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForTree(withChildren, [clear](ParticleSystem& ps) {
        if (ps.playing_) ps.stopActionPending_ = true;
        ps.playing_ = false;
        ps.emitting_ = false;
        if (clear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

// Drops what does not fit: with maxParticles 1000 and 990 alive, Emit(30) adds 10. A zero or
// negative count adds nothing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Random& random = runtime().random();
    // Both are in the emitter's local space; a box keeps the default direction, +Z.
    Vector3 pos{0, 0, 0}, dir{0, 0, 1};
    switch (shape) {
        case ShapeType::Sphere: {
            pos = random.insideUnitSphere() * radius;
            const float len = glm::length(pos);
            // A point almost at the centre has no usable direction to normalise, so a random one
            // stands in.
            dir = len > 1e-6f ? pos / len : random.onUnitSphere();
            break;
        }
        case ShapeType::Cone: {
            const Vector2 d = random.insideUnitCircle();
            // The lean grows from the axis to the rim. At angle 45 the tangent is 1, so d = (0.5,
            // 0) heads along (0.5, 0, 1), about 26.6 degrees off axis. The clamp keeps the tangent
            // finite.
            const float spread = std::tan(std::clamp(angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            pos = {d.x * radius, d.y * radius, 0};
            dir = glm::normalize(Vector3(d.x * spread, d.y * spread, 1));
            break;
        }
        case ShapeType::Box:
            pos = {random.Range(-0.5f, 0.5f) * boxSize.x, random.Range(-0.5f, 0.5f) * boxSize.y,
                   random.Range(-0.5f, 0.5f) * boxSize.z};
            break;
    }
    Particle p;
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(random.Range(startLifetime.x, startLifetime.y), 1e-4f);
    p.size = random.Range(startSize.x, startSize.y);
    p.color = startColor;
    const Vector3 velocity = dir * random.Range(startSpeed.x, startSpeed.y);
    // World particles are placed once, at birth, and then ignore the emitter's movement; local
    // ones follow it, as WorldPosition transforms them on each call.
    if (simulationSpace == SimulationSpace::World) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().TransformDirection(velocity);
    } else {
        p.position = pos;
        p.velocity = velocity;
    }
    particles_.push_back(p);
}

void ParticleSystem::EnforceCap() {
    // A negative maxParticles counts as 0.
    const size_t cap = static_cast<size_t>(std::max(maxParticles, 0));
    // A lowered cap removes the oldest particles at once.
    if (particles_.size() > cap) particles_.erase(particles_.begin(), particles_.begin() + (particles_.size() - cap));
}

void ParticleSystem::Simulate(float dt) {
    dt = std::max(dt, 0.0f);
    // Age and move what is alive.
    Vector3 gravity{0, kGravity * gravityModifier, 0};
    // Local particles move in the emitter's rotated axes, so world gravity is turned into those
    // axes first.
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0)
        gravity = transform().InverseTransformDirection(gravity);
    // One pass: the ones that die this step are dropped as the rest move down, in order.
    const Vector3 fall = gravity * dt;
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.age += dt;
        p.velocity += fall;
        p.position += p.velocity * dt;
        if (p.age >= p.lifetime) continue;
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    particles_.resize(kept);

    // Emission follows ageing, so particles born in this step start the next one at age 0.
    if (emitting_) {
        float step = dt;
        // Time left over after the delay still emits: a delay of 0.1 and a step of 0.25 leave
        // 0.15.
        if (delayLeft_ > 0) {
            const float used = std::min(delayLeft_, step);
            delayLeft_ -= used;
            step -= used;
        }
        if (delayLeft_ <= 0 && step > 0) {
            // The minimum keeps a zero duration from producing empty slices, which would never use
            // up the step.
            const float span = std::max(duration, 1e-3f);
            float remaining = step;
            while (remaining > 0 && emitting_) {
                // A step is cut at the end of a cycle. With duration 5, time_ 4.9 and a step of
                // 0.3, the slices are 0.1 and then 0.2 from the start of the next cycle.
                const float slice = std::min(remaining, span - time_);
                const float from = time_, to = time_ + slice;
                emitCarry_ += rateOverTime * slice;
                // The fraction is carried over: rate 10 at steps of 0.016 adds 0.16 each time, so
                // the seventh step reaches 1.12, emits one particle and keeps 0.12.
                const int rateCount = static_cast<int>(emitCarry_);
                emitCarry_ -= static_cast<float>(rateCount);
                Emit(rateCount);
                // The burst list may change during play; added entries start as not fired.
                if (burstFired_.size() != bursts.size()) burstFired_.resize(bursts.size(), false);
                for (size_t i = 0; i < bursts.size(); ++i) {
                    const float t = bursts[i].time;
                    // The end of a slice is excluded so a burst on the border belongs to the next
                    // slice. The last slice of a cycle includes its end, or a burst at 0.5 with
                    // duration 0.5 would be missed.
                    if (!burstFired_[i] && t >= from && (t < to || (t <= to && to >= span))) {
                        burstFired_[i] = true;
                        Emit(bursts[i].count);
                    }
                }
                time_ = to;
                remaining -= slice;
                if (time_ >= span - 1e-6f) {
                    if (looping) {
                        time_ = 0;
                        burstFired_.assign(bursts.size(), false);
                    } else {
                        time_ = span;
                        // Also ends the loop, dropping the rest of the step. playing_ stays true
                        // until the last particle is gone.
                        emitting_ = false;
                    }
                }
            }
        }
    }
    EnforceCap();

    // A finished system stops once its last particle is gone.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
        stopActionPending_ = true;
    }
    // Kept last because the action may switch off or destroy this object.
    if (stopActionPending_ && !playing_ && particles_.empty()) RunStopAction();
}

void ParticleSystem::RunStopAction() {
    // Cleared first, so one stop leads to one action.
    stopActionPending_ = false;
    switch (stopAction) {
        case StopAction::None: break;
        case StopAction::Disable: gameObject().SetActive(false); break;
        case StopAction::Destroy: gameObject().scene().Destroy(gameObject()); break;
    }
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    if (!useColorOverLifetime || (colorOverLifetime.colorKeys.empty() && colorOverLifetime.alphaKeys.empty()))
        return p.color;
    // The ratio stays below 1 because Simulate removes a particle when its age reaches its
    // lifetime; age 0.3 of 0.6 samples the gradient at 0.5.
    return p.color * colorOverLifetime.Evaluate(p.age / p.lifetime);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    if (!useSizeOverLifetime || sizeOverLifetime.keys.empty()) return p.size;
    return p.size * sizeOverLifetime.Evaluate(p.age / p.lifetime);
}

void ParticleSystem::OnEnable() {
    // The flag survives OnDisable until RenderSystem::Compact drops the entry, so going off and on
    // between sweeps does not add a second one.
    if (!registered_) {
        registered_ = true;
        runtime().system<RenderSystem>().Register(*this);
    }
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Switched off: the effect ends silently and starts over when shown again.
    playing_ = false;
    emitting_ = false;
    // Switching off midway therefore does not trigger the stop action later.
    stopActionPending_ = false;
    particles_.clear();
    if (auto* rs = runtime().findSystem<RenderSystem>()) rs->SomethingWentOff();
}

// Covers settings only; the clock, flags and live particles are not visited.
void ParticleSystem::Fields(FieldVisitor& v) {
    Component::Fields(v);
    VISIT(v, duration);
    VISIT(v, looping);
    VISIT(v, playOnAwake);
    VISIT(v, startDelay);
    VISIT(v, startLifetime);
    VISIT(v, startSpeed);
    VISIT(v, startSize);
    VISIT(v, startColor);
    VISIT(v, gravityModifier);
    VISIT(v, maxParticles);
    VISIT(v, simulationSpace);
    VISIT(v, stopAction);
    VISIT(v, rateOverTime);
    VISIT(v, bursts);
    VISIT(v, shape);
    VISIT(v, radius);
    VISIT(v, angle);
    VISIT(v, boxSize);
    VISIT(v, useColorOverLifetime);
    VISIT(v, colorOverLifetime);
    VISIT(v, useSizeOverLifetime);
    VISIT(v, sizeOverLifetime);
}

}  // namespace engine
