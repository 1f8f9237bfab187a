#pragma once
// The toilet set piece. For now it only takes the enemy handed to it and finishes it at once
// without slow motion, so its wave can still be cleared; the body double, the finishing
// animation and the timing come with the set-piece work.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

class EnemyController;
class PropActivator;

class ToiletEnemyHandler : public engine::Component {
    COMPONENT(ToiletEnemyHandler)
public:
    engine::Ref<EnemyController> enemyController;  // the enemy being finished

    void SetAllCutBodyTrans(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans,
                            PropActivator* propActivator, const engine::MaterialRef& material,
                            EnemyController* enemyController);

    void Fields(engine::FieldVisitor& v) override;
};
