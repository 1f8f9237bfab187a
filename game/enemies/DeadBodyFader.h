#pragma once
// Dead bodies that come to rest next to the camera would cover the doll and the power buttons for
// the rest of the level. Any dead enemy's body, or any half of a cut body, that comes within
// `reach` of the camera fades out over `fadeSeconds` and is then switched off.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Rigidbody;
}

class DeadBodyFader : public engine::Component {
    COMPONENT(DeadBodyFader)
public:
    // World units from the camera: out to the ground beside the doll. A living enemy never
    // stays this close (the run ends), so only the dead are near enough.
    float reach = 5.0f;
    float fadeSeconds = 0.35f; // real seconds

    void LateUpdate() override;
    void Fields(engine::FieldVisitor& v) override;

    bool IsFading(const engine::GameObject& body) const;

private:
    struct Fading {
        engine::Ref<engine::GameObject> body;
        float left = 0;
    };
    bool Near(const std::vector<engine::Ref<engine::Rigidbody>>& bones, const engine::Vector3& eye) const;
    void Consider(engine::GameObject& body, const std::vector<engine::Ref<engine::Rigidbody>>& bones,
                  const engine::Vector3& eye);
    void SetFade(engine::GameObject& body, float fade);

    std::vector<Fading> fading_;
};
