#pragma once
// The level's end set piece: the reward chest and the confetti.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Animation;
}

class EndModuleHandler : public engine::Component {
    COMPONENT(EndModuleHandler)
public:
    static engine::Ref<EndModuleHandler> instance;

    engine::Ref<engine::Animation> chestAnimation;
    std::vector<engine::Ref<engine::GameObject>> particleObjs;

    void Awake() override;
    // Confetti: its sound, and every confetti effect switched on.
    void ActiveParticle();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
