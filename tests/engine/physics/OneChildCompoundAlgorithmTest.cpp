#include "engine/physics/OneChildCompoundAlgorithm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/CompoundDispatcher.h"

namespace {

using engine::OneChildCompoundAlgorithm;

// A bare collision world, with Bullet's dispatcher or ours.
struct World {
    explicit World(bool oneChild)
        : dispatcherPtr(oneChild ? new engine::CompoundDispatcher(&config) : new btCollisionDispatcher(&config)),
          dispatcher(*dispatcherPtr) {}
    // The objects leave the world before they and their shapes are freed: the world's own
    // destructor still reads every object it holds.
    ~World() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcherPtr;
    btCollisionDispatcher& dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

btTransform Pose(float x, float y, float z, float yaw = 0, float pitch = 0, float roll = 0) {
    btQuaternion q;
    q.setEulerZYX(roll, yaw, pitch);
    return btTransform(q, btVector3(x, y, z));
}

using ShapeMaker = std::function<btCollisionShape*(World&)>;

btCollisionShape* Keep(World& w, btCollisionShape* s) {
    w.shapes.emplace_back(s);
    return s;
}

// A bone's shape: one child placed off the body's origin and turned.
ShapeMaker OneChild(std::function<btCollisionShape*()> child, btTransform offset) {
    return [child, offset](World& w) {
        auto* compound = new btCompoundShape(false, 1);
        compound->addChildShape(offset, Keep(w, child()));
        return Keep(w, compound);
    };
}

ShapeMaker Plain(std::function<btCollisionShape*()> shape) {
    return [shape](World& w) { return Keep(w, shape()); };
}

ShapeMaker Floor() {
    return [](World& w) {
        auto mesh = std::make_unique<btTriangleMesh>();
        for (int i = -2; i < 2; ++i)
            for (int j = -2; j < 2; ++j) {
                const float x = i * 1.0f, z = j * 1.0f;
                // A slight fold, so the contact normals are not all the same.
                mesh->addTriangle({x, 0, z}, {x + 1, 0.1f * (i + 2), z}, {x, 0, z + 1});
                mesh->addTriangle({x + 1, 0.1f * (i + 2), z}, {x + 1, 0.1f * (i + 2), z + 1}, {x, 0, z + 1});
            }
        auto* shape = new btBvhTriangleMeshShape(mesh.get(), true);
        w.meshes.push_back(std::move(mesh));
        return Keep(w, shape);
    };
}

btCollisionShape* Capsule() { return new btCapsuleShape(0.2f, 0.6f); }
btCollisionShape* Box() { return new btBoxShape(btVector3(0.3f, 0.15f, 0.25f)); }
btCollisionShape* Sphere() { return new btSphereShape(0.25f); }

// What the solver and the contact events read of every manifold, bit for bit, in the dispatcher's order.
std::string Manifolds(World& w) {
    std::string out;
    auto bits = [&out](float f) {
        unsigned u;
        std::memcpy(&u, &f, sizeof u);
        out += std::to_string(u) + ' ';
    };
    for (int i = 0; i < w.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        out += "m " + std::to_string(m->getBody0()->getUserIndex()) + ">" + std::to_string(m->getBody1()->getUserIndex()) +
               " n" + std::to_string(m->getNumContacts()) + ": ";
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            for (int k = 0; k < 3; ++k) {
                bits(pt.m_positionWorldOnA[k]);
                bits(pt.m_positionWorldOnB[k]);
                bits(pt.m_normalWorldOnB[k]);
                bits(pt.m_localPointA[k]);
                bits(pt.m_localPointB[k]);
            }
            bits(pt.m_distance1);
            out += "ids " + std::to_string(pt.m_partId0) + "," + std::to_string(pt.m_index0) + "," +
                   std::to_string(pt.m_partId1) + "," + std::to_string(pt.m_index1) + " life " +
                   std::to_string(pt.getLifeTime()) + "; ";
        }
        out += "\n";
    }
    return out;
}

int Contacts(World& w) {
    int n = 0;
    for (int i = 0; i < w.dispatcher.getNumManifolds(); ++i) n += w.dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    return n;
}

struct Case {
    const char* name;
    ShapeMaker first, second;  // added in this order: the first is the pair's body 0
    btTransform firstPose;
    bool secondStatic;
    float touchX;  // where the second body overlaps the first along its path
};

// The second body moves in along x, rests in contact, then slides out until its bounds are far apart.
std::vector<btTransform> Path(const Case& c) {
    std::vector<btTransform> path;
    const float xs[] = {3.0f, 1.2f, 0.8f, 0.6f, c.touchX, c.touchX, c.touchX - 0.03f, c.touchX, 0.62f, 0.75f, 1.0f, 3.0f};
    float turn = 0;
    for (float x : xs) {
        path.push_back(c.secondStatic ? btTransform::getIdentity() : Pose(x, 0.05f, 0.02f, turn, 0.1f, -turn));
        turn += 0.07f;
    }
    return path;
}

btCollisionObject* Add(World& w, btCollisionShape* shape, const btTransform& pose, int tag, bool isStatic) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shape);
    object->setWorldTransform(pose);
    object->setUserIndex(tag);
    if (isStatic) object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    w.world.addCollisionObject(object.get());
    w.objects.push_back(std::move(object));
    return w.objects.back().get();
}

const btTransform kOffset = Pose(0.05f, 0.3f, -0.02f, 0.4f, 1.2f, 0.1f);  // a bone collider's centre offset

std::vector<Case> Cases() {
    const btTransform atOrigin = Pose(0, 0, 0, 0.2f, 0, 0.1f);
    const btTransform aboveFloor = Pose(0.3f, 0.35f, 0.2f, 0.3f, 0.2f, 0);
    return {
        {"CapsuleChildAgainstBox", OneChild(Capsule, kOffset), Plain(Box), atOrigin, false, 0.35f},
        {"BoxChildAgainstSphere", OneChild(Box, kOffset), Plain(Sphere), atOrigin, false, 0.4f},
        {"SphereChildAgainstCapsule", OneChild(Sphere, kOffset), Plain(Capsule), atOrigin, false, 0.4f},
        {"BoxChildAgainstBox", OneChild(Box, kOffset), Plain(Box), atOrigin, false, 0.4f},
        {"BoxAgainstCapsuleChild (compound second)", Plain(Box), OneChild(Capsule, kOffset), atOrigin, false, 0.35f},
        {"CapsuleChildOnTheFloor", OneChild(Capsule, kOffset), Floor(), aboveFloor, true, 0},
        {"FloorUnderBoxChild (compound second)", Floor(), OneChild(Box, kOffset), btTransform::getIdentity(), false, 0.3f},
        {"CapsuleChildAgainstBoxChild", OneChild(Capsule, kOffset), OneChild(Box, Pose(0, -0.1f, 0.1f, 1.0f, 0, 0.3f)),
         atOrigin, false, 0.3f},
        {"BoxChildAgainstBoxChild", OneChild(Box, kOffset), OneChild(Box, Pose(0.1f, 0, 0, 0, 0.5f, 0)), atOrigin, false,
         0.4f},
        {"SphereChildAgainstCapsuleChild", OneChild(Sphere, Pose(0, 0.3f, 0)), OneChild(Capsule, kOffset), atOrigin, false,
         0.35f},
    };
}

bool OursChosen(World& w) {
    btBroadphasePairArray& pairs = w.world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
        if (dynamic_cast<OneChildCompoundAlgorithm*>(pairs[i].m_algorithm)) return true;
    return false;
}

// Moves the case's second body (or, over the floor, the compound) along its path in both worlds,
// comparing the manifolds after every step; `change` may alter both worlds before a step.
void RunPath(const Case& c, const std::function<void(World&, size_t)>& change, bool expectOurs) {
    World bullet(false), ours(true);
    const std::vector<btTransform> path = Path(c);
    for (World* w : {&bullet, &ours}) {
        Add(*w, c.first(*w), c.firstPose, 1, false);
        Add(*w, c.second(*w), path[0], 2, c.secondStatic);
    }
    int touching = 0;
    bool chosen = false;
    for (size_t step = 0; step < path.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (World* w : {&bullet, &ours}) {
            if (change) change(*w, step);
            if (c.secondStatic) {
                btTransform p = c.firstPose;
                const float drops[] = {0.8f, 0.0f, -0.2f, -0.3f, -0.4f, -0.45f, -0.45f, -0.4f, -0.3f, -0.2f, 0.0f, 5.0f};
                p.setOrigin(p.getOrigin() + btVector3(0, drops[step], 0));
                w->objects[0]->setWorldTransform(p);
            } else {
                w->objects[1]->setWorldTransform(path[step]);
            }
            w->world.performDiscreteCollisionDetection();
        }
        EXPECT_EQ(Manifolds(ours), Manifolds(bullet));
        if (Contacts(bullet) > 0) ++touching;
        chosen = chosen || OursChosen(ours);
    }
    EXPECT_GT(touching, 2) << "the path never brought the shapes together";
    EXPECT_EQ(chosen, expectOurs);
    EXPECT_EQ(bullet.dispatcher.getNumManifolds(), 0);
    EXPECT_EQ(ours.dispatcher.getNumManifolds(), 0);
}

// Every step gives the same manifolds, points, normals, depths, identifiers and order as Bullet's own
// compound algorithms, and the manifolds go when the bodies are apart, as Bullet's do.
TEST(OneChildCompoundAlgorithm, SameContactsAsBulletsCompoundAlgorithms) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        RunPath(c, nullptr, true);
    }
}

// Compounds of another kind stay with Bullet's algorithms, also when a one-child compound gains a
// child in mid-contact or loses its only one.
TEST(OneChildCompoundAlgorithm, OtherCompoundsAndChangedOnesGetBulletsResults) {
    const std::vector<Case> cases = Cases();
    for (const Case& c : {cases[0], cases[5], cases[7]}) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("two children from the start");
            RunPath(c, [](World& w, size_t step) {
                if (step != 0) return;
                auto* compound = static_cast<btCompoundShape*>(w.objects[0]->getCollisionShape());
                compound->addChildShape(Pose(0, -0.3f, 0), Keep(w, Sphere()));
            }, false);
        }
        for (size_t at : {size_t(3), size_t(5)}) {
            SCOPED_TRACE("gains a child at step " + std::to_string(at));
            RunPath(c, [at](World& w, size_t step) {
                if (step != at) return;
                auto* compound = static_cast<btCompoundShape*>(w.objects[0]->getCollisionShape());
                compound->addChildShape(Pose(0.1f, -0.2f, 0), Keep(w, Box()));
            }, true);
        }
        {
            SCOPED_TRACE("loses its child at step 7");
            RunPath(c, [](World& w, size_t step) {
                if (step != 7) return;
                static_cast<btCompoundShape*>(w.objects[0]->getCollisionShape())->removeChildShapeByIndex(0);
            }, true);
        }
        {
            SCOPED_TRACE("child moved at step 5");
            RunPath(c, [](World& w, size_t step) {
                if (step != 5) return;
                auto* compound = static_cast<btCompoundShape*>(w.objects[0]->getCollisionShape());
                compound->updateChildTransform(0, Pose(0, 0.25f, 0, 0.3f, 0, 0));
            }, true);
        }
    }
}

}  // namespace
