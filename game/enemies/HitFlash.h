#pragma once
// A short white flash on the struck enemy, so a hit reads at a glance even on a small enemy far
// down the road. It only changes how the body is drawn.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Renderer;
}

class HitFlash : public engine::Component {
    COMPONENT(HitFlash)
public:
    std::vector<engine::Ref<engine::Renderer>> renderers;  // the body's renderers
    float duration = 0.12f;  // real seconds from full white back to the body's own colours
    float strength = 0.75f;  // how far toward white at the start

    void Flash();
    void Update() override;
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void Set(float amount);
    float left_ = 0;
};
