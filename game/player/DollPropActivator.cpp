/*
 * Dresses the doll once at start through PropActivator's shared table and keeps the index of the
 * matching dead material for later lookups.
 */
#include "game/player/DollPropActivator.h"

#include "engine/render/SkinnedMeshRenderer.h"

engine::MaterialRef DollPropActivator::GetDollDeadMaterial() const {
    if (deadMaterialIndex < 0 || deadMaterialIndex >= static_cast<int>(dollSkinDeadMaterials.size())) return {};
    return dollSkinDeadMaterials[deadMaterialIndex];
}

void DollPropActivator::Start() {
    const int type = static_cast<int>(dollSkinType);
    // The index follows the skin type only when the dressing succeeds; otherwise it keeps its
    // earlier value, 0 by default.
    if (PropActivator::DressSkin(type, static_cast<int>(DollType::GangBoxerBlack), propRefs,
                                 dollSkinnedMeshRenderer.get(), dollSkinMaterials))
        deadMaterialIndex = type;
}

void DollPropActivator::Fields(engine::FieldVisitor& v) {
    VISIT(v, dollSkinType);
    VISIT(v, dollHair);
    VISIT(v, leftHandProp);
    VISIT(v, rightHandProp);
    VISIT(v, propRefs);
    VISIT(v, dollSkinnedMeshRenderer);
    VISIT(v, dollSkinMaterials);
    VISIT(v, dollSkinDeadMaterials);
    VISIT_INDEX(v, deadMaterialIndex);
}
