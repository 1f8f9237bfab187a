/*
 * Builds box, sphere, capsule and hull colliders, casts a ray straight down from y = 10 and reads
 * the hit height to learn what shape the physics world really holds. It covers size, centre and
 * scale, a hull with no volume, and edits to a live collider. Several casts follow an edit with no
 * step between, so the query itself must see the change.
 */
#include "engine/physics/Collider.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using engine::RaycastHit;

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, ShapesTakeTheirSizeCentreAndTheObjectsScale) {
    struct Case {
        const char* name;
        Vector3 scale;
        std::function<void(GameObject&)> add;
        float top;  // highest point above the object's origin
    };
    // The eight corners of a unit cube: a y scale of 2 lifts the hull's top from 0.5 to 1.0.
    auto cube = [] {
        std::vector<Vector3> p;
        for (float x : {-0.5f, 0.5f})
            for (float y : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) p.push_back({x, y, z});
        return p;
    };
    const Case cases[] = {
        {"box", {1, 1, 1}, [](GameObject& g) { g.AddComponent<engine::BoxCollider>().SetSize({1, 2, 1}); }, 1.0f},
        {"scaled box", {2, 2, 2}, [](GameObject& g) { g.AddComponent<engine::BoxCollider>(); }, 1.0f},
        {"centred box", {1, 1, 1},
         [](GameObject& g) {
             auto& b = g.AddComponent<engine::BoxCollider>();
             b.SetCenter({0, 1, 0});
         },
         1.5f},
        {"sphere on tallest axis", {1, 3, 1}, [](GameObject& g) { g.AddComponent<engine::SphereCollider>(); }, 1.5f},
        {"upright capsule", {1, 1, 1},
         [](GameObject& g) {
             auto& c = g.AddComponent<engine::CapsuleCollider>();
             c.SetRadius(0.25f);
             // The height includes the round ends: 3 / 2 puts the top at 1.5, where a height
             // without them would give 1.75.
             c.SetHeight(3);
         },
         1.5f},
        {"lying capsule", {1, 1, 1},
         [](GameObject& g) {
             auto& c = g.AddComponent<engine::CapsuleCollider>();
             c.SetRadius(0.25f);
             c.SetHeight(3);
             // Direction 0 lays the capsule along x, so only its radius reaches up.
             c.SetDirection(0);
         },
         0.25f},
        {"hull", {1, 2, 1}, [&](GameObject& g) { g.AddComponent<engine::MeshCollider>().SetPoints(cube()); }, 1.0f},
    };
    for (const Case& c : cases) {
        // A fresh runtime for each case, or the ray could stop at a taller shape left by an
        // earlier one.
        engine::Runtime rt;
        GameObject& go = rt.activeScene().CreateGameObject(c.name);
        go.transform().SetLocalScale(c.scale);
        c.add(go);
        RaycastHit hit;
        ASSERT_TRUE(rt.system<engine::PhysicsWorld>().Raycast({0, 10, 0}, {0, -1, 0}, hit)) << c.name;
        // Hull shapes keep a thin margin outside their points.
        EXPECT_NEAR(hit.point.y, c.top, 0.015f) << c.name;
    }
}

TEST_F(ColliderTest, HullOfTooFewPointsTouchesNothing) {
    Ground();
    GameObject& go = scene().CreateGameObject("Flat");
    go.transform().SetPosition({0, 2, 0});
    // Three points span a triangle without volume, so they give no hull.
    go.AddComponent<engine::MeshCollider>().SetPoints({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
    go.AddComponent<engine::Rigidbody>();
    Run(1.0f);
    RaycastHit hit;
    ASSERT_TRUE(world().Raycast({0.2f, 10, 0.2f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    // One second of free fall from y = 2 covers about 4.9, well past this bound.
    EXPECT_LT(go.transform().position().y, -1.0f) << "a body without a shape falls through";
}

TEST_F(ColliderTest, ChangingAShapeAtRunTimeRebuildsIt) {
    GameObject& go = Box("Box", {0, 0, 0}, {1, 1, 1}, false);
    Step();
    go.GetComponent<engine::BoxCollider>()->SetSize({1, 4, 1});
    RaycastHit hit;
    // Half the new height puts the top at 2; the old box would be hit at 0.5.
    ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);

    // Moving a static collider from code moves its shape.
    go.transform().SetPosition({0, 1, 0});
    ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);

    // Removing it leaves nothing behind.
    scene().Destroy(go);
    Step();
    EXPECT_FALSE(world().Raycast({0, 10, 0}, {0, -1, 0}, hit));
}

}  // namespace
}  // namespace physics_test
