#pragma once
// The hammer's contact notifier: tells an enemy's parent object that the hammer touched it. No
// one answers the notification yet; it is kept for rigs that want to.

#include "engine/core/Component.h"
#include "engine/physics/CollisionListener.h"

class HammerCollision : public engine::Component, public engine::CollisionListener {
    COMPONENT(HammerCollision)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
};
