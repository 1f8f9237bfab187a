#pragma once
// The bee hive over the route. When an enemy's body touches it, the hive falls and releases a
// bee every 0.1 to 0.2 s, each at a random living enemy of the current point, until the first
// release that finds nobody alive; it never starts again.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CollisionListener.h"

class EnemyController;

class BeeHiveModuleHandler : public engine::Component, public engine::CollisionListener {
    COMPONENT(BeeHiveModuleHandler)
public:
    engine::Ref<engine::GameObject> beeObj;  // the bee template, hidden; copies go under its parent
    engine::RoutineId beeGenerator;          // set once, never cleared

    void OnTriggerEnter(engine::Collider& other) override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine GenerateBees();
    // False when nobody at the point is alive any more.
    bool ReleaseBee();
};
