/*
 * Poses the two halves of a cut body from given bones, then throws the upper half in Start. The
 * poses should be set before that first frame, so that the throw begins from the right place.
 */
#include "game/enemies/SetCharMiddleCutPart.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

using engine::Ref;
using engine::Transform;
using engine::Vector3;

namespace {

void CopyPose(const std::vector<Ref<Transform>>& from, const std::vector<Ref<Transform>>& to) {
    // The shorter list sets the limit, and a pair with an empty side is skipped, leaving that
    // bone's pose alone.
    size_t count = std::min(from.size(), to.size());
    for (size_t i = 0; i < count; ++i)
        if (from[i] && to[i]) to[i]->SetPositionAndRotation(from[i]->position(), from[i]->rotation());
}

const Vector3 kUpAndLeft{-5, 5, 0};  // (up - right) * 5
constexpr float kBackPush = -150;
const Vector3 kSpin{-200, 0, -200};

}  // namespace

void SetCharMiddleCutPart::SetPartOneTrans(const std::vector<Ref<Transform>>& vars) { CopyPose(vars, PartOneTrans); }

void SetCharMiddleCutPart::SetPartTwoTrans(const std::vector<Ref<Transform>>& vars) { CopyPose(vars, PartTwoTrans); }

void SetCharMiddleCutPart::Start() {
    // The up-and-left part follows the world axes, while the backward part follows this object's
    // facing.
    Vector3 push = kUpAndLeft + transform().forward() * (kBackPush * time().deltaTime());
    for (auto& node : PartOneTrans)
        if (node)
            if (auto* body = node->gameObject().GetComponent<engine::Rigidbody>())
                body->AddForce(push, engine::ForceMode::Impulse);
    // Only the first bone gets the spin.
    if (!PartOneTrans.empty() && PartOneTrans[0])
        if (auto* body = PartOneTrans[0]->gameObject().GetComponent<engine::Rigidbody>())
            body->AddTorque(kSpin, engine::ForceMode::Impulse);
}

void SetCharMiddleCutPart::Fields(engine::FieldVisitor& v) {
    VISIT(v, PartOneTrans);
    VISIT(v, PartTwoTrans);
}
