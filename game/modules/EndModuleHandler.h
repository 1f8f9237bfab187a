#pragma once
// The level's end set piece: the reward chest and the confetti.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class Animation;
}

class EndModuleHandler : public engine::SceneInstance<EndModuleHandler> {
    COMPONENT(EndModuleHandler)
public:
    engine::Ref<engine::Animation> chestAnimation;
    std::vector<engine::Ref<engine::GameObject>> particleObjs;

    // The handler's own object is only a marker: it goes away on the first frame.
    void Start() override;
    // Confetti: its sound, and every confetti effect switched on.
    void ActiveParticle();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
