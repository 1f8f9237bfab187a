#pragma once
// Dresses a humanoid rig: its props hang hidden under the attachment bones of propRefs (a list
// of fixed order) and the enemy type, hair type and hand props say which to show. Also supplies
// the material its dead or cut body parts take. With isDoll set it dresses the doll instead.
//
// Attachment bones: 1, 3, 6, 9, 10, 12, 13 armour pieces; 4 left hand (gloves); 7 right hand
// (weapons); 8 head (hair and helmets). The parent of entry 0 is the pelvis.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace engine {
class SkinnedMeshRenderer;
}

class PropActivator : public engine::Component {
    COMPONENT(PropActivator)
public:
    enum class EnemyType {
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
        ShooterTerrorist = 10,
        MiniEnemyZombie = 11,
        gemEnemy = 12,
    };
    friend constexpr engine::EnumRange EnumRangeOf(EnemyType) { return {EnemyType::RedThief, EnemyType::gemEnemy}; }
    enum class EnemyHairType {
        None = 0,
        ThiefCap = 1,
        CoolHair = 2,
        ConeHair = 3,
        SpikeHair = 4,
        BoxerHelmet = 5,
        ThiefMask = 6,
        SkullBandana = 7,
        SkullBandanaCoolHair = 8,
        SkullBandanaSpikeHair = 9,
        BoxerBlackHelmet = 10,
    };
    friend constexpr engine::EnumRange EnumRangeOf(EnemyHairType) { return {EnemyHairType::None, EnemyHairType::BoxerBlackHelmet}; }
    enum class LeftHandProp { None = 0, BoxingGlove = 1, BoxingGloveBlack = 2 };
    friend constexpr engine::EnumRange EnumRangeOf(LeftHandProp) { return {LeftHandProp::None, LeftHandProp::BoxingGloveBlack}; }
    enum class RightHandProp {
        None = 0,
        BoxingGlove = 1,
        BaseBallBat = 2,
        Hammer = 3,
        Knife1 = 4,
        Knife2 = 5,
        Sword = 6,
        BoxingGloveBlack = 7,
    };
    friend constexpr engine::EnumRange EnumRangeOf(RightHandProp) { return {RightHandProp::None, RightHandProp::BoxingGloveBlack}; }

    static constexpr int kHeadEntry = 8;
    static constexpr int kLeftHandEntry = 4;
    static constexpr int kRightHandEntry = 7;

    EnemyType enemySkinType = EnemyType::RedThief;
    EnemyHairType enemyHair = EnemyHairType::None;
    LeftHandProp leftHandProp = LeftHandProp::None;
    RightHandProp rightHandProp = RightHandProp::None;
    std::vector<engine::Ref<engine::Transform>> propRefs;
    engine::Ref<engine::SkinnedMeshRenderer> enemySkinnedMeshRenderer;
    std::vector<engine::MaterialRef> enemySkinMaterials;      // living, by material index
    std::vector<engine::MaterialRef> enemySkinDeadMaterials;  // dead, by material index
    int deadMaterialIndex = 0;
    bool isDoll = false;
    engine::MaterialRef dollMaterial;  // the doll's own material, taken on the first frame

    // enemySkinDeadMaterials[deadMaterialIndex]; empty when out of range.
    engine::MaterialRef GetEnemyDeadMaterial() const;
    void SetDollProps(EnemyType skinType, EnemyHairType enemyHairType);
    void DisableDollProps();

    // The skin row of the dressing table for `type`: the body material and the armour props.
    // Types above maxType, and unlisted ones, change nothing; false then.
    static bool DressSkin(int type, int maxType, const std::vector<engine::Ref<engine::Transform>>& propRefs,
                          engine::SkinnedMeshRenderer* mesh, const std::vector<engine::MaterialRef>& materials);
    static void ShowProp(const std::vector<engine::Ref<engine::Transform>>& propRefs, int entry, int child);

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void SkinStep();
    void HairStep();
    void LeftHandStep();
    void RightHandStep();
};
