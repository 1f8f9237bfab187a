#pragma once
// ConstraintRig: aim constraints applied over the animated pose, blended by the rig's weight
// (0 = the pose as animated, 1 = each bone's aim axis points at its target). Runs after the
// animators in the animation phase. A bone nobody animates keeps its own pose as the base, so
// the aim never builds up from frame to frame.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"

namespace engine {

class ConstraintRig final : public Component {
    COMPONENT(ConstraintRig)
public:
    struct AimConstraint {
        Ref<Transform> bone;
        Ref<Transform> target;
        Vector3 aimAxis{0, 0, 1};  // in the bone's local space
        float weight = 1;

        void Fields(FieldVisitor& v);

    private:
        friend class ConstraintRig;
        Quaternion base{1, 0, 0, 0};     // the pose under the aim
        Quaternion written{0, 0, 0, 0};  // what the rig wrote last (none yet)
    };

    float weight = 1;
    std::vector<AimConstraint> constraints;

    void SetWeight(float w) { weight = w; }
    AimConstraint& AddAim(Transform& bone, Transform& target, const Vector3& aimAxis = {0, 0, 1});

    void Apply();  // called by the animation system every frame

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
