#pragma once
// A skull icon of the skill list flying into the list's progress bar: it swings towards a random
// end point while growing, then shrinks and fades; on arrival the bar counts one soul and a
// burst effect plays where the icon vanished.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Image;
}
class SliderHandler;

class MoveSkullToOrangePart : public engine::Component {
    COMPONENT(MoveSkullToOrangePart)
public:
    engine::Ref<engine::Transform> skullTargetPointsParent;  // its children are the end points
    engine::Ref<engine::Transform> targetedPoint;
    int randomTargetPoint = 0;
    engine::Ref<engine::GameObject> skullBlastParticle;  // burst effect template
    engine::Ref<SliderHandler> sliderHandler;
    float timer = 0.05f;
    float scaleMultiplier = 1.5f;
    engine::Vector3 targetScale{1, 1, 1};
    bool FadeStarted = false;
    engine::Ref<engine::Image> skullImage;

    void Start() override;
    void Update() override;

    void DestroyThisObject();

    // Unity's spherical blend of two positions taken as vectors: the direction turns along the
    // great circle, the length blends linearly.
    static engine::Vector3 Slerp(const engine::Vector3& a, const engine::Vector3& b, float t);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Vector3 EndPoint() const;
    bool arrived_ = false;
};
