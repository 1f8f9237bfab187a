#pragma once
// The doll's dressing by doll type: the skin rows of the enemy dressing table (types 0 to 9),
// with the doll's own attachment bones and materials.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "game/player/PropActivator.h"

namespace engine {
class SkinnedMeshRenderer;
}

class DollPropActivator : public engine::Component {
    COMPONENT(DollPropActivator)
public:
    enum class DollType {
        RedThief = 0,
        WhiteThief = 1,
        GangBlackVestSkull = 2,
        GangBlackNWhiteSuit = 3,
        GangRedVest = 4,
        GangBoxer = 5,
        GangBlackTBluePant = 6,
        Amoured1BlackGold = 7,
        AmouredRedGold = 8,
        GangBoxerBlack = 9,
    };
    friend constexpr engine::EnumRange EnumRangeOf(DollType) { return {DollType::RedThief, DollType::GangBoxerBlack}; }
    using DollHairType = PropActivator::EnemyHairType;

    DollType dollSkinType = DollType::RedThief;
    DollHairType dollHair = DollHairType::None;
    PropActivator::LeftHandProp leftHandProp = PropActivator::LeftHandProp::None;
    PropActivator::RightHandProp rightHandProp = PropActivator::RightHandProp::None;
    std::vector<engine::Ref<engine::Transform>> propRefs;
    engine::Ref<engine::SkinnedMeshRenderer> dollSkinnedMeshRenderer;
    std::vector<engine::MaterialRef> dollSkinMaterials;
    std::vector<engine::MaterialRef> dollSkinDeadMaterials;
    int deadMaterialIndex = 0;

    // dollSkinDeadMaterials[deadMaterialIndex]; empty when out of range.
    engine::MaterialRef GetDollDeadMaterial() const;

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
};
