/*
 * Turns the enemy, hair and hand choices into visible props and a body material on a rig. For an
 * enemy, Start runs the skin, hair and hand steps once; for a doll it only remembers the current
 * material, and SetDollProps does the dressing later. The steps share propRefs and only ever
 * switch props on, so a rig must be cleared through DisableDollProps before it is dressed again.
 * The skin step also records which dead material belongs to the chosen type.
 */
#include "game/player/PropActivator.h"

#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace {
// The entries that carry the armour pieces, in the order the table lists them.
constexpr int kArmourEntries[] = {1, 3, 6, 9, 12, 10, 13};
}  // namespace

engine::MaterialRef PropActivator::GetEnemyDeadMaterial() const {
    if (deadMaterialIndex < 0 || deadMaterialIndex >= static_cast<int>(enemySkinDeadMaterials.size())) return {};
    return enemySkinDeadMaterials[deadMaterialIndex];
}

// A bad entry index, an unset bone or a null child is skipped silently, so rigs with fewer props
// can share the same tables.
void PropActivator::ShowProp(const std::vector<engine::Ref<engine::Transform>>& refs, int entry, int child) {
    if (entry < 0 || entry >= static_cast<int>(refs.size()) || !refs[entry]) return;
    if (engine::Transform* prop = refs[entry]->GetChild(child)) prop->gameObject().SetActive(true);
}

// Static, with everything passed in, so it leaves the component's fields alone and the caller
// decides what to record from the result. A type of 7 sets materials[7], then shows child 7 of the
// head entry and child 0 of each armour entry.
bool PropActivator::DressSkin(int type, int maxType, const std::vector<engine::Ref<engine::Transform>>& refs,
                              engine::SkinnedMeshRenderer* mesh, const std::vector<engine::MaterialRef>& materials) {
    // Tested before the cast and the material lookup, so a negative or too large number changes
    // nothing. A missing mesh or a short material list, by contrast, skips only the material and
    // still returns true.
    if (type < 0 || type > maxType || type > static_cast<int>(EnemyType::gemEnemy)) return false;
    // Every listed type takes the material of its own index.
    if (mesh && type < static_cast<int>(materials.size())) mesh->SetSharedMaterial(materials[type]);
    switch (static_cast<EnemyType>(type)) {
        case EnemyType::Amoured1BlackGold:
            ShowProp(refs, kHeadEntry, 7);
            for (int entry : kArmourEntries) ShowProp(refs, entry, 0);
            break;
        case EnemyType::AmouredRedGold:
            ShowProp(refs, kHeadEntry, 8);
            for (int entry : kArmourEntries) ShowProp(refs, entry, 1);
            break;
        case EnemyType::ShooterTerrorist: ShowProp(refs, 1, 2); break;
        default: break;
    }
    return true;
}

void PropActivator::Start() {
    if (isDoll) {
        enemySkinType = EnemyType::GangBoxerBlack;
        // The doll's own material has to be captured before any skin replaces it, because
        // DisableDollProps puts this one back.
        if (enemySkinnedMeshRenderer)
            if (engine::MaterialPtr current = enemySkinnedMeshRenderer->sharedMaterial()) dollMaterial = current;
        return;
    }
    SkinStep();
    HairStep();
    LeftHandStep();
    RightHandStep();
}

void PropActivator::SkinStep() {
    const int type = static_cast<int>(enemySkinType);
    // The index moves only when the type was accepted; otherwise the earlier dead material stays
    // selected.
    if (DressSkin(type, static_cast<int>(EnemyType::gemEnemy), propRefs, enemySkinnedMeshRenderer.get(),
                  enemySkinMaterials))
        deadMaterialIndex = type;
}

// Hair shares the head bone with the armour helmets, which use children 7 and 8; that is why the
// black boxer helmet is child 9. The combined styles show two children together.
void PropActivator::HairStep() {
    switch (enemyHair) {
        case EnemyHairType::None: break;
        case EnemyHairType::ThiefCap: ShowProp(propRefs, kHeadEntry, 0); break;
        case EnemyHairType::CoolHair: ShowProp(propRefs, kHeadEntry, 1); break;
        case EnemyHairType::ConeHair: ShowProp(propRefs, kHeadEntry, 2); break;
        case EnemyHairType::SpikeHair: ShowProp(propRefs, kHeadEntry, 3); break;
        case EnemyHairType::BoxerHelmet: ShowProp(propRefs, kHeadEntry, 4); break;
        case EnemyHairType::ThiefMask: ShowProp(propRefs, kHeadEntry, 5); break;
        case EnemyHairType::SkullBandana: ShowProp(propRefs, kHeadEntry, 6); break;
        case EnemyHairType::SkullBandanaCoolHair:
            ShowProp(propRefs, kHeadEntry, 6);
            ShowProp(propRefs, kHeadEntry, 1);
            break;
        case EnemyHairType::SkullBandanaSpikeHair:
            ShowProp(propRefs, kHeadEntry, 6);
            ShowProp(propRefs, kHeadEntry, 3);
            break;
        case EnemyHairType::BoxerBlackHelmet: ShowProp(propRefs, kHeadEntry, 9); break;
    }
}

void PropActivator::LeftHandStep() {
    if (leftHandProp == LeftHandProp::BoxingGlove) ShowProp(propRefs, kLeftHandEntry, 0);
    else if (leftHandProp == LeftHandProp::BoxingGloveBlack) ShowProp(propRefs, kLeftHandEntry, 1);
}

void PropActivator::RightHandStep() {
    const int v = static_cast<int>(rightHandProp);
    // None is 0 and has no child, so the values are shifted down by one: Sword, 6, shows child 5.
    if (v >= 1 && v <= 7) ShowProp(propRefs, kRightHandEntry, v - 1);
}

void PropActivator::DisableDollProps() {
    enemySkinType = EnemyType::GangBoxerBlack;
    for (auto& entry : propRefs) {
        if (!entry) continue;
        // Hides each direct child of the bones, hand props included, whichever step showed it.
        for (engine::Transform* child : entry->children()) child->gameObject().SetActive(false);
    }
    if (enemySkinnedMeshRenderer) enemySkinnedMeshRenderer->SetSharedMaterial(dollMaterial);
}

void PropActivator::SetDollProps(EnemyType skinType, EnemyHairType enemyHairType) {
    // Clearing comes first because it resets enemySkinType and hides the props; run later, it
    // would undo the new look. The hand steps are not repeated, so the doll ends up with empty
    // hands.
    DisableDollProps();
    enemySkinType = skinType;
    enemyHair = enemyHairType;
    SkinStep();
    HairStep();
}

void PropActivator::Fields(engine::FieldVisitor& v) {
    VISIT(v, enemySkinType);
    VISIT(v, enemyHair);
    VISIT(v, leftHandProp);
    VISIT(v, rightHandProp);
    VISIT(v, propRefs);
    VISIT(v, enemySkinnedMeshRenderer);
    VISIT(v, enemySkinMaterials);
    VISIT(v, enemySkinDeadMaterials);
    VISIT_INDEX(v, deadMaterialIndex);
    VISIT(v, isDoll);
    VISIT(v, dollMaterial);
}

void PropActivator::Methods(engine::MethodList& m) { METHOD(m, DisableDollProps); }
