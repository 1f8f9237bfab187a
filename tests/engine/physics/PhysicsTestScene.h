/*
 * Builds small physics scenes in code and logs what the engine reports about them. A test drives
 * frames through its own runtime, the engine calls back into a recording component, and the test
 * then reads the log. The scene owns what the helpers create, so the references and pointers they
 * hand out are borrowed and last only as long as the object or component does. The ragdoll builder
 * takes a scene as an argument instead of using the fixture, so tests that make a fresh runtime
 * for each case can use it too.
 */
#pragma once
// Small scenes for the physics tests: a runtime, boxes and spheres, a contact recorder and a
// seven-bone ragdoll.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Records every contact and trigger callback it gets.
class Recorder : public engine::Component, public engine::CollisionListener {
    COMPONENT(Recorder)
public:
    struct Event {
        std::string kind;
        std::string other;
        // Trigger events leave this at zero and the contacts empty, since their callbacks pass a
        // collider and no collision data.
        Vector3 relativeVelocity{0.0f};
        std::vector<engine::ContactPoint> contacts;
    };
    std::vector<Event> events;
    // Makes the object switch itself off from inside an enter callback, to test what is still
    // delivered after that.
    bool switchOffOnEnter = false;

    int Count(const std::string& kind) const {
        int n = 0;
        // The comparison yields 0 or 1, so adding it counts the matches.
        for (auto& e : events) n += e.kind == kind;
        return n;
    }
    // Gives the earliest event of that kind, or null if there is none. The pointer goes into the
    // vector, so another recorded event may invalidate it: read it before running more frames.
    const Event* First(const std::string& kind) const {
        for (auto& e : events)
            if (e.kind == kind) return &e;
        return nullptr;
    }

    void OnCollisionEnter(const engine::Collision& c) override {
        Add("CollisionEnter", c);
        // The event is stored before the object goes inactive, so the log still holds the contact
        // that caused the switch.
        if (switchOffOnEnter) gameObject().SetActive(false);
    }
    void OnCollisionStay(const engine::Collision& c) override { Add("CollisionStay", c); }
    void OnCollisionExit(const engine::Collision& c) override { Add("CollisionExit", c); }
    void OnTriggerEnter(engine::Collider& o) override {
        events.push_back({"TriggerEnter", o.gameObject().name(), {}, {}});
        if (switchOffOnEnter) gameObject().SetActive(false);
    }
    void OnTriggerStay(engine::Collider& o) override { events.push_back({"TriggerStay", o.gameObject().name(), {}, {}}); }
    void OnTriggerExit(engine::Collider& o) override { events.push_back({"TriggerExit", o.gameObject().name(), {}, {}}); }

private:
    void Add(const char* kind, const engine::Collision& c) {
        // A collision may come without an object; "?" then stands in for its name, so recording
        // never dereferences null.
        events.push_back({kind, c.gameObject ? c.gameObject->name() : std::string("?"), c.relativeVelocity, c.contacts});
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    engine::Runtime runtime;

    engine::Scene& scene() { return runtime.activeScene(); }
    engine::PhysicsWorld& world() { return runtime.system<engine::PhysicsWorld>(); }

    // Runs whole frames for about this many seconds of game time.
    void Run(float seconds) {
        // Adding a half before the cast rounds to the nearest frame instead of cutting off. With a
        // frame time of 0.01 s, for example, 0.258 s would give 25.8 + 0.5 = 26.3, so 26 frames
        // rather than 25.
        int frames = static_cast<int>(seconds / engine::Runtime::kHeadlessFrameTime + 0.5f);
        for (int i = 0; i < frames; ++i) runtime.Tick();
    }
    // Runs frames until at least one more fixed step has happened.
    void Step() {
        // A frame need not contain a fixed step, so this watches the step counter instead of
        // counting frames.
        uint64_t n = runtime.time().fixedStepCount();
        while (runtime.time().fixedStepCount() == n) runtime.Tick();
    }

    // Size is the full edge length, not half of it. Without the dynamic flag no Rigidbody is
    // added, and the collider is a static shape.
    GameObject& Box(const std::string& name, const Vector3& pos, const Vector3& size, bool dynamic, int layer = 0) {
        GameObject& go = scene().CreateGameObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(pos);
        go.AddComponent<engine::BoxCollider>().SetSize(size);
        if (dynamic) go.AddComponent<engine::Rigidbody>();
        return go;
    }
    GameObject& Ball(const std::string& name, const Vector3& pos, float radius, bool dynamic, int layer = 0) {
        GameObject& go = scene().CreateGameObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(pos);
        go.AddComponent<engine::SphereCollider>().SetRadius(radius);
        if (dynamic) go.AddComponent<engine::Rigidbody>();
        return go;
    }
    // A static floor whose top is at y = 0.
    GameObject& Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, false); }
};

// A seven-bone ragdoll standing with its feet at y = 0 under a root object that carries the
// controller: pelvis -> spine -> head, spine -> arms, pelvis -> legs.
struct Ragdoll {
    GameObject* root = nullptr;
    engine::RagdollController* controller = nullptr;
    // The order is a contract: head() and the tests pick bones by index, and the controller's
    // target poses are matched to the same indices.
    std::vector<engine::Rigidbody*> bones;  // pelvis, spine, head, left arm, right arm, left leg, right leg

    engine::Rigidbody& head() const { return *bones[2]; }

    // Builds from the pelvis outwards, because a bone needs its parent's transform and body to
    // exist first. Without the controller flag, the controller pointer stays null.
    static Ragdoll Build(engine::Scene& scene, const Vector3& at, bool addController = true) {
        Ragdoll r;
        r.root = &scene.CreateGameObject("Ragdoll");
        r.root->transform().SetPosition(at);
        auto bone = [&](const char* name, engine::Transform& parent, const Vector3& localPos, const Vector3& size,
                        engine::Rigidbody* connected, const Vector3& axis) {
            GameObject& go = scene.CreateGameObject(name, &parent);
            go.transform().SetLocalPosition(localPos);
            go.AddComponent<engine::BoxCollider>().SetSize(size);
            auto& rb = go.AddComponent<engine::Rigidbody>();
            // Mass follows volume at 300 per cubic metre: the pelvis gets 0.35 * 0.2 * 0.2 * 300 =
            // 4.2.
            rb.SetMass(size.x * size.y * size.z * 300);
            // The pelvis passes null here and so gets no joint; it is the free root of the chain.
            if (connected) {
                auto& j = go.AddComponent<engine::CharacterJoint>();
                j.connectedBody = connected;
                j.axis = axis;
                // The joint sits at the end of the bone that faces its parent, and the sign of
                // axis.y picks the end. The spine, 0.4 high with axis.y = -1, gets its anchor at
                // -0.2, its bottom; a leg, 0.75 high with +1, gets it at +0.375, its top.
                j.anchor = {0, size.y * 0.5f * (axis.y >= 0 ? 1.0f : -1.0f), 0};
            }
            r.bones.push_back(&rb);
            return &rb;
        };
        auto* pelvis = bone("pelvis", r.root->transform(), {0, 0.9f, 0}, {0.35f, 0.2f, 0.2f}, nullptr, {0, 1, 0});
        auto* spine = bone("spine", pelvis->transform(), {0, 0.3f, 0}, {0.35f, 0.4f, 0.2f}, pelvis, {0, -1, 0});
        bone("head", spine->transform(), {0, 0.35f, 0}, {0.2f, 0.25f, 0.2f}, spine, {0, -1, 0});
        bone("leftArm", spine->transform(), {-0.3f, 0.0f, 0}, {0.1f, 0.45f, 0.1f}, spine, {0, 1, 0});
        bone("rightArm", spine->transform(), {0.3f, 0.0f, 0}, {0.1f, 0.45f, 0.1f}, spine, {0, 1, 0});
        // Leg centres lie at 0.9 - 0.5 = 0.4 above the root, so their lower ends are at 0.4 -
        // 0.375 = 0.025 and start just clear of a floor at y = 0.
        bone("leftLeg", pelvis->transform(), {-0.1f, -0.5f, 0}, {0.12f, 0.75f, 0.12f}, pelvis, {0, 1, 0});
        bone("rightLeg", pelvis->transform(), {0.1f, -0.5f, 0}, {0.12f, 0.75f, 0.12f}, pelvis, {0, 1, 0});
        // Added last, when the bones and joints below the root are in place.
        if (addController) r.controller = &r.root->AddComponent<engine::RagdollController>();
        return r;
    }
};

}  // namespace physics_test
