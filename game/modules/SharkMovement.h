#pragma once
// The shark of a pool. It circles the centre of its parent until an enemy's body reaches the
// pool's trigger; then it leaps at that enemy's pelvis with its "JumpEat" clip, bites it dead
// and clings to the body until the body is hidden or has moved away. Once per level.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Collider;
}

class EnemyController;

class SharkMovement : public engine::Component {
    COMPONENT(SharkMovement)
public:
    float RotateSpeed = 5;  // radians per second
    float Radius = 0.1f;
    float _angle = 0;
    engine::Vector3 _centre{0.0f};
    bool isModlueActivated = false;  // set on the first target, never cleared
    engine::Ref<engine::Transform> enemyTarget;  // the targeted enemy's pelvis
    engine::Vector3 startLocalRotation{0.0f};    // the model's own angles, first frame
    engine::Vector3 rotationOffset{0.0f};        // the model's angles while circling
    engine::Ref<engine::Collider> poolCollider;  // switched off at the attack
    engine::Ref<engine::GameObject> bloodParticle;

    void ActivateShark(engine::Transform* target);

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Circle();
    engine::Routine Attack();
    engine::Transform* Model() const;
};
