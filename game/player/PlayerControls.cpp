#include "game/player/PlayerControls.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWaveController.h"

engine::Ref<PlayerControls> PlayerControls::instance;

void PlayerControls::Awake() { instance = this; }

void PlayerControls::SetHandAnimation(int i) {
    if (handAnimator) handAnimator->SetInteger("Anim", i);
}

void PlayerControls::ShakeCamera() {
    if (auto* anim = gameObject().GetComponent<engine::Animation>()) anim->Play("CameraShakeAndFallDown");
}

void PlayerControls::SetPlayerIdlePose() {
    if (auto* anim = gameObject().GetComponent<engine::Animation>()) anim->Play("PlayerIdlePose");
}

void PlayerControls::ActivePowerTutorial(int powerNumber, PlayerControlStat powerType, int powerIndex) {
    for (auto& t : tutorialList)
        if (t) t->SetActive(false);
    if (powerNumber >= 0 && powerNumber < static_cast<int>(tutorialList.size()) && tutorialList[powerNumber])
        tutorialList[powerNumber]->SetActive(true);
    tutorialType = powerType;
    tutorialPowerIndex = powerIndex;
}

void PlayerControls::DisableTutorialAtPowerChange() {
    for (auto& t : tutorialList)
        if (t) t->SetActive(false);
}

void PlayerControls::SetEnemyReference() {
    // The hold list and the hand rigs come with the full controls; a gesture in progress is
    // seen through currentControl until then.
    bool gestureInProgress = currentControl != PlayerControlStat::None;
    if (gestureInProgress && enemyController && !enemyController->IsDead()) return;
    enemyController = EnemyWaveController::instance ? EnemyWaveController::instance->GetEnemyToControl() : nullptr;
    if (lastEnemyController) lastEnemyController->DeactivateEnemyOutline();
    lastEnemyController = enemyController;
    hasChagedEnemy = true;
}

void PlayerControls::Fields(engine::FieldVisitor& v) {
    VISIT(v, playerSplineFolllower);
    VISIT(v, playerCanControl);
    VISIT(v, currentControl);
    VISIT(v, playerSelectedControl);
    VISIT(v, ControlIndicationCircles);
    VISIT(v, tapControlType);
    VISIT(v, holdControlType);
    VISIT(v, swipeControlType);
    VISIT(v, tutorialList);
    VISIT(v, handAnimator);
    VISIT(v, dollSmokeParticle);
    VISIT(v, tutorialType);
    VISIT(v, tutorialPowerIndex);
    VISIT(v, NoFinishVersionConfetti);
    VISIT(v, enemyController);
    VISIT(v, lastEnemyController);
    VISIT(v, hasChagedEnemy);
}

void PlayerControls::Methods(engine::MethodList& m) {
    m.Add("SetHandAnimation", &PlayerControls::SetHandAnimation);
    m.Add("ShakeCamera", &PlayerControls::ShakeCamera);
    m.Add("SetPlayerIdlePose", &PlayerControls::SetPlayerIdlePose);
    m.Add("DisableTutorialAtPowerChange", &PlayerControls::DisableTutorialAtPowerChange);
    m.Add("SetEnemyReference", &PlayerControls::SetEnemyReference);
}
