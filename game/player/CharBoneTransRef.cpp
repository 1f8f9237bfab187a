#include "game/player/CharBoneTransRef.h"

#include "engine/core/GameObject.h"

// The cut-part body comes with the enemy cutting work; until it is in the tree the hand-over
// only shows and frees the body.
#if __has_include("game/enemies/SetCharMiddleCutPart.h")
#include "game/enemies/SetCharMiddleCutPart.h"
#define VOODORIA_HAS_MIDDLE_CUT_PART 1
#endif

namespace {

template <class P>
void TakeBones([[maybe_unused]] P& part, [[maybe_unused]] std::vector<engine::Ref<engine::Transform>>& bones) {
    if constexpr (requires { part.SetPartTwoTrans(bones); }) {
        part.SetPartTwoTrans(bones);
    } else if constexpr (requires(std::vector<engine::Transform*> raw) { part.SetPartTwoTrans(raw); }) {
        std::vector<engine::Transform*> raw;
        for (auto& b : bones) raw.push_back(b.get());
        part.SetPartTwoTrans(raw);
    }
}

}  // namespace

void CharBoneTransRef::CutCharacterFromMiddle() {
    if (!setChar) return;
    engine::GameObject& body = setChar->gameObject();
#ifdef VOODORIA_HAS_MIDDLE_CUT_PART
    if (auto* part = body.GetComponent<SetCharMiddleCutPart>()) TakeBones(*part, middleCutTwo);
#endif
    body.SetActive(true);
    body.transform().SetParent(nullptr, true);
    gameObject().SetActive(false);
}

void CharBoneTransRef::Fields(engine::FieldVisitor& v) {
    VISIT(v, middleCutOne);
    VISIT(v, middleCutTwo);
    VISIT(v, setChar);
}

void CharBoneTransRef::Methods(engine::MethodList& m) {
    m.Add("CutCharacterFromMiddle", &CharBoneTransRef::CutCharacterFromMiddle);
}
