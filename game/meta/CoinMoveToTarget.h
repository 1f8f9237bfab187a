#pragma once
// A 3D reward coin: bursts out with a random impulse and spin, then after a short delay drops its
// physics and homes in on its target with a blend that grows each frame. Pays 20 coins on arrival.

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {
class Rigidbody;
}

class CoinMoveToTarget : public engine::Component {
    COMPONENT(CoinMoveToTarget)
public:
    static constexpr int kCoinValue = 20;

    engine::Ref<engine::Transform> targetTransform;
    engine::Ref<engine::Rigidbody> rb;
    float timer = 0.01f;
    float delayTimeToMove = 1;  // replaced at start

    void Start() override;

    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine MoveToTarget();
};
