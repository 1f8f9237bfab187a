/*
 * Replaces a live enemy with a prepared double and runs it through the press. Awake records the
 * double's rest pose, and SetAllCutBodyTrans copies the enemy's pose, props and skin before
 * starting PressRoutine. That routine eases the double back to the recorded pose, plays the clip,
 * waits and then deals the final damage. The enemyController field doubles as the mark that the
 * machine is taken.
 */
#include "game/modules/FlatModuleHandler.h"

#include "engine/anim/Animation.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/enemies/EnemyController.h"
#include "game/modules/ModuleHandOver.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"

namespace {
constexpr int kFinishDamage = 200;
constexpr int kWholeBodyDeath = 6;
constexpr float kSettleTime = 0.4f;
constexpr float kBlend = 0.1f;
constexpr float kPressTime = 1.1f;
}  // namespace

void FlatModuleHandler::Awake() {
    // The pose the double is drawn into is the one it was built in.
    if (!nonFlatEnemy) return;
    startPos.clear();
    localRotations.clear();
    for (auto& bone : nonFlatEnemy->partOneChildTrans) {
        // A missing bone still gets an entry, so that index i means the same bone in both pose
        // lists and in partOneChildTrans.
        startPos.push_back(bone ? bone->localPosition() : engine::Vector3(0.0f));
        localRotations.push_back(bone ? bone->localRotation() : engine::Quaternion(1, 0, 0, 0));
    }
}

bool FlatModuleHandler::SetAllCutBodyTrans(const std::vector<engine::Ref<engine::Transform>>& realBodyTrans,
                                           PropActivator* propActivator, const engine::MaterialRef& material,
                                           EnemyController* enemy) {
    // This test must come before the refusal below: the same enemy gets true again without a
    // second press, while a different enemy gets false.
    if (enemy && enemy == enemyController.get()) return true;  // another bone of the same body
    if (enemyController || !nonFlatEnemy) return false;
    if (Arrow) Arrow->SetActive(false);
    const auto& before = nonFlatEnemy->partOneChildTrans;
    // The pose goes first, because the props are then attached with their world placement kept.
    // Their offsets are right only if the double's bones already stand where the live ones do.
    ModuleHandOver::CopyPose(realBodyTrans, before);
    if (propActivator) {
        for (size_t i = 0; i < propActivator->propRefs.size() && i < before.size(); ++i) {
            engine::Transform* prop = propActivator->propRefs[i].get();
            if (!prop || !before[i]) continue;
            engine::GameObject& copy = scene().Instantiate(prop->gameObject(), prop->parent());
            prop->SetParent(before[i].get(), true);
            if (flatEnemy && i < flatEnemy->partOneChildTrans.size() && flatEnemy->partOneChildTrans[i]) {
                copy.transform().SetParent(flatEnemy->partOneChildTrans[i].get(), false);
                // Read after the prop has moved under the double's bone, so the offset is relative
                // to bone i and can be reused under bone i of the flat body.
                copy.transform().SetLocalPosition(prop->localPosition());
                copy.transform().SetLocalRotation(prop->localRotation());
            } else {
                // The flat body has no bone for this prop, so the copy would otherwise stay behind
                // under the old parent.
                scene().Destroy(copy);
            }
        }
    }
    ModuleHandOver::DressAndShow(*nonFlatEnemy, material);
    if (flatEnemy && !flatEnemy->skinnedMeshRenderer.empty() && flatEnemy->skinnedMeshRenderer[0] && !material.empty())
        flatEnemy->skinnedMeshRenderer[0]->SetSharedMaterial(material);
    enemyController = enemy;
    if (PlayerControls::instance) PlayerControls::instance->moduleTarget = cameraTarget;
    StartCoroutine(PressRoutine());
    return true;
}

engine::Routine FlatModuleHandler::PressRoutine() {
    float countdown = kSettleTime;
    while (true) {
        // Each frame closes a tenth of the remaining gap. At 60 frames per second 0.4 s gives
        // about 24 steps, which leaves roughly 8% of the gap when the clip starts.
        ModuleHandOver::BlendTowards(nonFlatEnemy->partOneChildTrans, startPos, localRotations, kBlend);
        countdown -= time().deltaTime();
        if (countdown <= 0) break;
        co_await engine::NextFrame();
    }
    if (animation) animation->Play();
    co_await engine::WaitForSeconds(kPressTime);
    if (PlayerControls::instance) PlayerControls::instance->moduleTarget = nullptr;
    if (enemyController) enemyController->DamageEnemy(kFinishDamage, kWholeBodyDeath, false);
}

void FlatModuleHandler::Fields(engine::FieldVisitor& v) {
    VISIT(v, nonFlatEnemy);
    VISIT(v, flatEnemy);
    VISIT(v, animation);
    VISIT(v, startPos);
    VISIT(v, localRotations);
    VISIT(v, cameraTarget);
    VISIT(v, Arrow);
    VISIT(v, enemyController);
}
