// Sections: set-up; frame step; hold; attacks; focus and camera; tutorials; clips and effects;
// reflection.

#include "game/player/PlayerControls.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemySound.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/flow/GameManager.h"
#include "game/modules/FireParticleHandler.h"
#include "game/player/BodyPartData.h"
#include "game/player/HoldHandMovement.h"
#include "game/player/PropActivator.h"
#include "game/player/SkinActivator.h"
#include "game/player/SwipeHandMovement.h"
#include "game/player/TapHandMovement.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"

using engine::Transform;
using engine::Vector3;
using MovingStat = SwipeHandMovement::MovingStat;

namespace {

constexpr float kRayLength = 10;
// Finger travel from the touch point that turns a touch on the doll from a tap into a hold.
constexpr float kHoldDragPixels = 10;
constexpr float kSwipeJump = 1;         // a longer step between two frames starts the swipe again
constexpr float kSwipeMinimumStep = 0.05f;
constexpr float kHoldDragFactor = 0.3f;
constexpr float kHoldHeightRange = 10;
// This and the next three are shares of the remaining gap closed per frame, not speeds per second.
constexpr float kCameraToEnemy = 0.03f;
constexpr float kCameraToRest = 0.02f;
constexpr float kRigRotation = 0.03f;
constexpr float kRigPosition = 0.2f;
// Stands for a finger that is on no body part during a fire hold; it lies outside the part numbers
// 0 to 5.
constexpr int kNoBodyPart = 100;

// An empty reference counts as dead, so one test clears both kinds out of the held list.
bool IsDeadOrGone(const engine::Ref<EnemyController>& e) { return !e || e->IsDead(); }

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

void PlayerControls::Start() {
    gameManager = GameManager::instance;
    // Taken before CameraAim first turns the camera, since this is the rotation it eases back to.
    if (cameraTransform) startCameraRotation = cameraTransform->localRotation();
    dollPropActivator = gameObject().GetComponent<PropActivator>();
    StartCoroutine(RigFollow());
    enemyWaveController = EnemyWaveController::instance;
    holdEnemiesRefs.clear();
    holdTransPoints.clear();
}

// The cached reference may still be empty if the manager was not there at Start, so the shared
// instance is asked instead. Waves works the same way.
GameManager* PlayerControls::Game() const { return gameManager ? gameManager.get() : GameManager::instance.get(); }

EnemyWaveController* PlayerControls::Waves() const {
    return enemyWaveController ? enemyWaveController.get() : EnemyWaveController::instance.get();
}

bool PlayerControls::fingerDown() const { return runtime().input().GetMouseButton(0); }
bool PlayerControls::touchDownFrame() const { return runtime().input().GetMouseButtonDown(0); }
bool PlayerControls::releaseFrame() const { return runtime().input().GetMouseButtonUp(0); }
Vector3 PlayerControls::fingerPosition() const { return runtime().input().mousePosition(); }

// On a miss, or without a main camera, the result is false and both outputs keep what the caller
// put in them. hitTransform may be null when only the point matters.
bool PlayerControls::CastFromFinger(int layerMask, Vector3& point, Transform** hitTransform) const {
    engine::Camera* camera = engine::Camera::main(runtime());
    if (!camera) return false;
    engine::Ray ray = camera->ScreenPointToRay(fingerPosition());
    engine::RaycastHit hit;
    if (!runtime().system<engine::PhysicsWorld>().Raycast(ray.origin, ray.direction, kRayLength,
                                                          static_cast<uint32_t>(layerMask), hit))
        return false;
    point = hit.point;
    if (hitTransform) *hitTransform = hit.transform.get();
    return true;
}

// ---- Frame step ----

void PlayerControls::Update() {
    // The order inside a frame matters: a dead focus is dropped first, then the touch is picked,
    // then the gesture is judged, so a hold recognised now gets its first step in the same frame.
    // The camera is aimed in every game state.
    GameManager* game = Game();
    if (game && game->gameState == GameManager::GameState::Running) {
        if (!playerCanControl) {
            // Clearing the gesture and the swipe anchor while control is off keeps an old stroke
            // from continuing when control returns.
            currentControl = PlayerControlStat::None;
            lastSwipHitPointPosition = Vector3(0.0f);
        } else {
            if (enemyController && enemyController->IsDead()) {
                bool focusedDropped = false;
                // With two enemies held and the focused one dead, the focus passes to the survivor
                // and the hold goes on. If no held enemy can take over, the hand goes back and the
                // focus is emptied.
                if (!DropDeadHeldEnemies(focusedDropped)) {
                    if (holdHandMovement) holdHandMovement->MoveHandToStartPos(7);
                    enemyController = nullptr;
                    currentControl = PlayerControlStat::None;
                    lastSwipHitPointPosition = Vector3(0.0f);
                }
            }
            if (touchDownFrame()) TouchDownPicking();
            GestureRecognition();
            // After a change of focus the hold waits for a new touch, so a finger still down from
            // the old enemy does not grab the new one.
            if (currentControl == PlayerControlStat::Hold && enemyController && !hasChagedEnemy) HoldStep();
        }
    }
    CameraAim();
}

bool PlayerControls::DropDeadHeldEnemies(bool& focusedDropped) {
    focusedDropped = false;
    EnemyController* focused = enemyController.get();
    // The index advances only past survivors; after an erase the next entry has moved into the
    // same place.
    for (size_t i = 0; i < holdEnemiesRefs.size();) {
        if (!IsDeadOrGone(holdEnemiesRefs[i])) {
            ++i;
            continue;
        }
        if (focused && holdEnemiesRefs[i].get() == focused) focusedDropped = true;
        // Points and enemies are paired by index, so both entries go together. Neck and fire holds
        // have no points, hence the size test.
        if (i < holdTransPoints.size()) holdTransPoints.erase(holdTransPoints.begin() + static_cast<long>(i));
        holdEnemiesRefs.erase(holdEnemiesRefs.begin() + static_cast<long>(i));
    }
    // True means that the focus died and was handed on. Losing another held enemy gives false and
    // leaves the focus alone.
    if (focusedDropped && !holdEnemiesRefs.empty()) {
        enemyController = holdEnemiesRefs[0];
        lastEnemyController = holdEnemiesRefs[0];
        lastEnemyController->ActivateEnemyOutline();
        return true;
    }
    return false;
}

void PlayerControls::TouchDownPicking() {
    mouseDownPosition = fingerPosition();
    // A new touch reopens holding after SetEnemyReference has changed the focus.
    hasChagedEnemy = false;
    bodyPartHolded = false;
    Vector3 point;
    Transform* hitTransform = nullptr;
    BodyPartData* part = nullptr;
    if (CastFromFinger(dollLayer, point, &hitTransform) && hitTransform)
        part = hitTransform->gameObject().GetComponent<BodyPartData>();
    if (part) {
        // The part number, point and bone are stored for the tap or hold that may follow. A miss
        // leaves the old values in place, so bodyPartClicked must be tested before they are used.
        clickedBodyPartNumber = part->GetBodyPartNumber();
        boneHitPoint = point;
        hitBoneTransform = hitTransform;
        bodyPartClicked = true;
    } else {
        // A collider on the doll layer without a body part counts as a miss.
        bodyPartClicked = false;
    }
}

void PlayerControls::GestureRecognition() {
    // Where the touch began decides what it can become: on a body part a tap or a hold, elsewhere
    // a swipe.
    if (currentControl == PlayerControlStat::None) {
        if (fingerDown()) {
            float d = engine::Vec::Distance(fingerPosition(), mouseDownPosition);
            if (bodyPartClicked) {
                // With a hold type chosen, a drag of 12 pixels starts a hold; after 8 pixels the
                // control stays None and the release can still count as a tap.
                if (d > kHoldDragPixels && holdControlType != HoldControlType::None)
                    currentControl = PlayerControlStat::Hold;
                lastSwipHitPointPosition = Vector3(0.0f);
            } else if (swipeHandRef && swipeHandRef->movingStat == MovingStat::Moving) {
                // No anchor is kept while the swipe hand is busy, so the next stroke starts from
                // where the finger is once the hand is free.
                lastSwipHitPointPosition = Vector3(0.0f);
            } else {
                SwipeTracking();
            }
        }
        // Reached only while no gesture has been recognised, so a finished hold or swipe does not
        // also tap.
        if (releaseFrame() && bodyPartClicked) {
            if (playerSelectedControl == PlayerControlStat::Tap) TapAttack();
            lastSwipHitPointPosition = Vector3(0.0f);
        }
    }
    if (releaseFrame()) {
        // A swipe ends here; a hold is left alone because HoldStep still has to see this release
        // and let go of its enemies.
        if (currentControl == PlayerControlStat::Swipe) {
            for (auto& t : holdTransPoints)
                if (t) t->gameObject().SetActive(false);
            currentControl = PlayerControlStat::None;
        }
        lastSwipHitPointPosition = Vector3(0.0f);
    }
}

void PlayerControls::SwipeTracking() {
    Vector3 p;
    if (!CastFromFinger(swipePanelLayer, p, nullptr)) {
        // The zero vector means that there is no anchor, so leaving the panel breaks the stroke.
        lastSwipHitPointPosition = Vector3(0.0f);
        return;
    }
    if (engine::Vec::Distance(lastSwipHitPointPosition, p) > kSwipeJump) lastSwipHitPointPosition = Vector3(0.0f);
    // The anchor moves along every frame, so the step measures speed: 0.03 between two frames is
    // too slow, 0.2 is a stroke, and 1.5 has already cleared the anchor above.
    if (lastSwipHitPointPosition != Vector3(0.0f) &&
        engine::Vec::Distance(lastSwipHitPointPosition, p) > kSwipeMinimumStep) {
        // Leaving None stops further tracking, so one touch normally gives one stroke until the
        // release resets the control.
        currentControl = PlayerControlStat::Swipe;
        if (swipeHandRef) swipeHandRef->MoveHand(lastSwipHitPointPosition, p, swipeControlType);
    }
    lastSwipHitPointPosition = p;
}

// ---- Hold ----

void PlayerControls::HoldStep() {
    if (!bodyPartHolded) {
        HoldFirstFrame();
    } else {
        bool focusedDropped = false;
        // The dead leave the lists before the drag below, so their hold points are no longer
        // moved. The result is not needed, as the hold goes on with whoever is left.
        DropDeadHeldEnemies(focusedDropped);
        const bool down = fingerDown();
        if (holdControlType == HoldControlType::HoldBodyPart && down) {
            for (auto& e : holdEnemiesRefs)
                if (e) e->MakeEnemyRagdollDead();
            Vector3 prev = lastMousePosition;
            Vector3 cur = fingerPosition();
            lastMousePosition = cur;
            // The finger's movement goes through the camera's right and up, so the held enemies
            // follow the finger on screen whichever way the camera faces.
            const float scale = time().deltaTime() * kHoldDragFactor;
            const Vector3 right = cameraTransform ? cameraTransform->right() : Vector3(1, 0, 0);
            const Vector3 up = cameraTransform ? cameraTransform->up() : Vector3(0, 1, 0);
            // A finger step of 100 pixels to the right in a frame of 0.02 seconds gives 100 * 0.02
            // * 0.3 = 0.6 units along the camera's right.
            const Vector3 move = (right * (cur.x - prev.x) + up * (cur.y - prev.y)) * scale;
            for (size_t i = 0; i < holdEnemiesRefs.size() && i < holdTransPoints.size(); ++i) {
                EnemyController* e = holdEnemiesRefs[i].get();
                Transform* handle = holdTransPoints[i].get();
                if (!e || !handle) continue;
                Vector3 p = handle->position() + move;
                // Height is kept between the enemy's own base height and 10 above it: with a base
                // of 1 the handle stays within 1 to 11.
                if (p.y < e->yEnemyPos) p.y = e->yEnemyPos;
                else if (p.y > e->yEnemyPos + kHoldHeightRange) p.y = e->yEnemyPos + kHoldHeightRange;
                handle->SetPosition(p);
            }
        }
        if (holdControlType == HoldControlType::HoldBodyPart && releaseFrame()) {
            if (SoundManager::instance) SoundManager::instance->StopSound();
            currentControl = PlayerControlStat::None;
            if (holdHandMovement) holdHandMovement->MoveHandToStartPos(7);
        }
        if (holdControlType == HoldControlType::Fire && down) {
            // Two casts are made: the doll gives the part to burn, the fire surface gives the
            // place of the hand. If the finger leaves the doll, the enemies still get the call,
            // with part 100.
            int part = kNoBodyPart;
            Vector3 point;
            Transform* hitTransform = nullptr;
            if (CastFromFinger(dollLayer, point, &hitTransform) && hitTransform)
                if (auto* data = hitTransform->gameObject().GetComponent<BodyPartData>())
                    part = data->GetBodyPartNumber();
            // On a miss the hand keeps its last position on the surface.
            if (CastFromFinger(fireHoldControlLayer, point, nullptr) && holdHandMovement)
                holdHandMovement->fireHandPosition = point;
            for (auto& e : holdEnemiesRefs) {
                if (!e) continue;
                e->BurnBodyPart(part);
                if (e && e->enemySound) e->enemySound->PlayScreamSound();
            }
        }
    }
    // Outside the branches above, so a hold that found no enemy to grab is ended by the release
    // too.
    if (releaseFrame()) ReleaseHold();
    // CloseTutorial resets the type, so this fires once per opened tutorial.
    if (tutorialType == PlayerControlStat::Hold) CloseTutorial();
}

void PlayerControls::HoldFirstFrame() {
    // The first drag step is measured from here; without it the held enemies would jump by the
    // distance from an older touch.
    lastMousePosition = fingerPosition();
    holdTransPoints.clear();
    holdEnemiesRefs.clear();
    if (EnemyWaveController* waves = Waves())
        for (EnemyController* e : waves->GetEnemiesForHoldControl(holdControlType, enemyController.get()))
            if (e && e->CanEnemyIsHoldable()) holdEnemiesRefs.emplace_back(e);
    if (holdEnemiesRefs.empty()) return;  // asks again next frame
    // Set only once someone is held; from the next frame on, HoldStep takes its drag branch.
    bodyPartHolded = true;
    switch (holdControlType) {
        case HoldControlType::HoldBodyPart:
            // One hold point per grabbed enemy, by index, even when an enemy has none.
            for (auto& e : holdEnemiesRefs) {
                holdTransPoints.emplace_back(e ? e->HoldBodyPart(clickedBodyPartNumber) : nullptr);
                if (e && e->enemySound) e->enemySound->PlayHoldSound();
            }
            if (holdHandMovement) holdHandMovement->MoveHoldBodyPartHand(clickedBodyPartNumber);
            break;
        case HoldControlType::HoldNeck:
            // Neck and fire holds leave holdTransPoints empty, and the code that walks both lists
            // allows for that.
            for (auto& e : holdEnemiesRefs)
                if (e) e->StartHoldNeckAttack();
            if (holdHandMovement) holdHandMovement->MoveHoldBodyPartHand(HoldHandMovement::kNeckHand);
            break;
        case HoldControlType::Fire:
            if (holdHandMovement) holdHandMovement->StartToMoveFireHand();
            break;
        case HoldControlType::None: break;
    }
}

void PlayerControls::ReleaseHold() {
    currentControl = PlayerControlStat::None;
    // Enemies and hand are released only if something was really grabbed; the control and the
    // lists are reset either way.
    if (bodyPartHolded) {
        for (auto& t : holdTransPoints)
            if (t) t->gameObject().SetActive(false);
        for (auto& e : holdEnemiesRefs) {
            if (!e) continue;
            e->ChangeEnemyFaceExperssion(2);
            e->CallEnemyToStandUp(2.0f);
            if (e->enemySound) e->enemySound->StopSound();
            if (e->fireParticleHandler) {
                // Both burn values are reset so that the next fire hold does not carry on from
                // this one.
                e->fireParticleHandler->particleCount = 0;
                e->fireParticleHandler->enemyBoneSelected = false;
            }
            e->DeselectDuringBurn();
        }
        if (holdHandMovement) holdHandMovement->MoveHandToStartPos(7);
        bodyPartHolded = false;
        lastSwipHitPointPosition = Vector3(0.0f);
    }
    // SetEnemyReference takes an empty held list as part of being idle, so leftovers here would
    // block a change of focus.
    holdTransPoints.clear();
    holdEnemiesRefs.clear();
}

// ---- Attacks ----

void PlayerControls::TapAttack() {
    // A tap made while the hand is still on its way is dropped whole: no attack, no sound and no
    // pulse.
    if (tapHandMovement && tapHandMovement->movingStat == MovingStat::Moving) return;
    const int n = clickedBodyPartNumber;
    switch (tapControlType) {
        case TapControlType::Pin: PinAttack(n); break;
        case TapControlType::Scissor: ScissorAttack(n); break;
        case TapControlType::Knuckle: KnucklesAttack(n); break;
    }
    // The hand is sent after the attack has been applied, so the damage does not wait for its
    // arrival.
    if (tapHandMovement) tapHandMovement->MoveTapHand(boneHitPoint, hitBoneTransform.get(), tapControlType);
    if (tutorialType == PlayerControlStat::Tap) CloseTutorial();
}

void PlayerControls::MediumPulse() { runtime().system<engine::Haptics>().Medium(); }

// The wave controller picks the enemies for this weapon around the current focus. With nobody
// picked there is neither sound nor pulse; the knuckle and scissor attacks keep the same rule.
void PlayerControls::PinAttack(int bodyPartNumber) {
    EnemyWaveController* waves = Waves();
    if (!waves) return;
    auto list = waves->GetEnemiesForTapControl(TapControlType::Pin, enemyController.get());
    if (list.empty()) return;
    for (EnemyController* e : list)
        if (e) e->ActivePin(bodyPartNumber);
    if (SoundManager::instance) SoundManager::instance->PlayPinStabSound();
    MediumPulse();
}

void PlayerControls::KnucklesAttack(int attackBodyPart) {
    EnemyWaveController* waves = Waves();
    if (!waves) return;
    auto list = waves->GetEnemiesForTapControl(TapControlType::Knuckle, enemyController.get());
    if (list.empty()) return;
    for (EnemyController* e : list)
        if (e) e->KnucklesAttack(attackBodyPart);
    if (SoundManager::instance) SoundManager::instance->PlayPunchSounds();
    MediumPulse();
}

void PlayerControls::ScissorAttack(int bodyPartNumber) {
    EnemyWaveController* waves = Waves();
    if (!waves) return;
    auto list = waves->GetEnemiesForTapControl(TapControlType::Scissor, enemyController.get());
    if (list.empty()) return;
    for (EnemyController* e : list)
        if (e) e->ScissorAttack(bodyPartNumber);
    if (SoundManager::instance) SoundManager::instance->PlayScissorSound();
    MediumPulse();
}

void PlayerControls::KnifeAttack(int damagePart) {
    EnemyWaveController* waves = Waves();
    if (!waves) return;
    // The selection comes first: it may move the route on even when the stroke missed the doll.
    auto list = waves->GetEnemiesForSwipeControl(SwipeControlType::Knife, enemyController.get());
    // A part number above 5 is a stroke that missed the doll. It ends here, before the sound, the
    // pulse and the closing of the tutorial.
    if (damagePart > 5 || list.empty()) return;
    for (EnemyController* e : list)
        if (e) StartCoroutine(e->KnifeAttack(damagePart));
    if (SoundManager::instance) SoundManager::instance->PlayKnifeSlashSounds();
    MediumPulse();
    if (tutorialType == PlayerControlStat::Swipe) CloseTutorial();
}

// Unlike the knife, the part number is not limited here; it goes to the enemy together with the
// direction of the blow.
void PlayerControls::HammerAttack(Vector3 direction, int damagePart) {
    EnemyWaveController* waves = Waves();
    if (!waves) return;
    auto list = waves->GetEnemiesForSwipeControl(SwipeControlType::Hammer, enemyController.get());
    if (list.empty()) return;
    for (EnemyController* e : list)
        if (e) StartCoroutine(e->HammerAttack(direction, damagePart));
    MediumPulse();
    if (tutorialType == PlayerControlStat::Swipe) CloseTutorial();
}

// ---- Focus and camera ----

void PlayerControls::SetEnemyReference() {
    const bool idle = holdEnemiesRefs.empty() && currentControl == PlayerControlStat::None;
    // A living focus is kept while a gesture or hold is under way. An idle player, or one whose
    // focus is dead or gone, gets the next enemy.
    if (!idle && enemyController && !enemyController->IsDead()) return;
    if (holdHandMovement) holdHandMovement->MoveHandToStartPos(7);
    if (tapHandMovement) tapHandMovement->Invoke("RemovePinsOnDoll", 0.5f);
    EnemyWaveController* waves = Waves();
    enemyController = waves ? waves->GetEnemyToControl() : nullptr;
    // The old outline goes off before the new one comes on. In the other order, an enemy chosen
    // twice in a row would end up without its outline.
    if (lastEnemyController) lastEnemyController->DeactivateEnemyOutline();
    lastEnemyController = enemyController;
    // The player sees which enemy the next attack starts with.
    if (lastEnemyController) lastEnemyController->ActivateEnemyOutline();
    // Blocks HoldStep until the next touch begins.
    hasChagedEnemy = true;
}

void PlayerControls::SetHandAnimation(int i) {
    if (handAnimator) handAnimator->SetInteger("Anim", i);
}

void PlayerControls::CameraAim() {
    // The dummy is turned to the target at once, and the real camera then eases towards the
    // dummy's rotation.
    if (!dummyCameraTrans) return;
    Vector3 target(0.0f);
    // The last enemy is used instead of the focus, because Update may empty the focus on a death
    // and the camera would lose its subject.
    if (lastEnemyController) {
        Transform* look = lastEnemyController->lookAtTrans ? lastEnemyController->lookAtTrans.get()
                                                           : &lastEnemyController->transform();
        target = look->position() - 2.0f * engine::Vec::up;
    }
    // Without a hold the aim is always 3 below the dummy, so the target's own height does not tilt
    // the view: a dummy at height 5 looks at height 2.
    if (!bodyPartHolded) target.y = dummyCameraTrans->position().y - 3;
    // Comes last, so that a module's target replaces the enemy's and keeps its own height.
    if (moduleTarget) target = moduleTarget->position();
    dummyCameraTrans->LookAt(target);
    if (!cameraTransform) return;
    // Three percent of the turn is made per frame: a gap of 100 degrees is 97 after one. The way
    // back blends local rotations, as the rest rotation is local and so follows the rig.
    if (lastEnemyController && playerCanControl)
        cameraTransform->SetRotation(
            engine::Quat::Lerp(cameraTransform->rotation(), dummyCameraTrans->rotation(), kCameraToEnemy));
    else
        cameraTransform->SetLocalRotation(
            engine::Quat::Lerp(cameraTransform->localRotation(), startCameraRotation, kCameraToRest));
}

engine::Routine PlayerControls::RigFollow() {
    for (;;) {
        // Runs as its own loop, so the rig follows its splines whatever the game state is.
        co_await engine::NextFrame();
        Transform& rig = transform();
        if (secondarySplineFollower)
            rig.SetRotation(engine::Quat::Lerp(rig.rotation(), secondarySplineFollower->rotation(), kRigRotation));
        // A fifth of the gap closes per frame: 1 unit becomes 0.8, then 0.64.
        if (playerSplineFolllower)
            rig.SetLocalPosition(rig.localPosition() +
                                 (playerSplineFolllower->localPosition() - rig.localPosition()) * kRigPosition);
    }
}

// ---- Tutorials ----

engine::GameObject* PlayerControls::TutorialTexts() const {
    return UIManager::instance ? UIManager::instance->TutorialTextsParent.get() : nullptr;
}

void PlayerControls::HideTutorialList() {
    for (auto& t : tutorialList) SetShown(t, false);
}

void PlayerControls::ActivePowerTutorial(int powerNumber, PlayerControlStat powerType, int powerIndex) {
    HideTutorialList();
    // A number outside the list shows no entry. The loop below then hides all the texts as well,
    // although their parent is switched on.
    if (powerNumber >= 0 && powerNumber < static_cast<int>(tutorialList.size())) SetShown(tutorialList[powerNumber], true);
    if (engine::GameObject* texts = TutorialTexts()) {
        Transform& t = texts->transform();
        for (int i = 0; i < t.childCount(); ++i) t.GetChild(i)->gameObject().SetActive(i == powerNumber);
        texts->SetActive(true);
    }
    // The attack or hold of this type closes the tutorial, and CloseTutorial hands both values to
    // the game manager.
    tutorialType = powerType;
    tutorialPowerIndex = powerIndex;
}

void PlayerControls::OpenTutorial(int tutorialNumber) {
    // Tutorial numbers are one below the control values, so tutorial 0 opens only while the
    // selected control has value 1.
    if (static_cast<int>(playerSelectedControl) != tutorialNumber + 1) return;
    if (tutorialNumber >= 0 && tutorialNumber < static_cast<int>(tutorialList.size()))
        SetShown(tutorialList[tutorialNumber], true);
    if (engine::GameObject* texts = TutorialTexts()) {
        if (Transform* child = texts->transform().GetChild(tutorialNumber)) child->gameObject().SetActive(true);
        texts->SetActive(true);
    }
    runtime().log().Info(std::to_string(static_cast<int>(playerSelectedControl)) + " : tutorial");
    tutorialType = playerSelectedControl;
}

void PlayerControls::CloseTutorial() {
    // Must come before the type is reset, since the game manager is told which tutorial has ended.
    if (GameManager* game = Game()) game->ClosePowerTutorial(tutorialType, tutorialPowerIndex);
    tutorialType = PlayerControlStat::None;
    if (engine::GameObject* texts = TutorialTexts())
        if (auto* anim = texts->GetComponent<engine::Animation>()) anim->Play("TextOut");
    runtime().system<engine::PlayerPrefs>().SetInt("tutorialNumber", 100);
    HideTutorialList();
}

void PlayerControls::DisableTutorialAtPowerChange() {
    // tutorialType is kept, so the matching attack can still close the tutorial properly later.
    HideTutorialList();
    if (engine::GameObject* texts = TutorialTexts()) texts->SetActive(false);
}

// ---- Clips and effects ----

engine::Animation* PlayerControls::RigAnimation() const {
    // The rig's own clip player, else the first one below it (the camera pivot).
    if (auto* anim = gameObject().GetComponent<engine::Animation>()) return anim;
    return gameObject().GetComponentInChildren<engine::Animation>(true);
}

void PlayerControls::ShakeCamera() {
    if (auto* anim = RigAnimation()) anim->Play("CameraShakeAndFallDown");
}

void PlayerControls::SetPlayerIdlePose() {
    if (auto* anim = RigAnimation()) anim->Play("PlayerIdlePose");
}

void PlayerControls::GenerateSmokeBlastParticle() {
    for (auto& t : dollSmokeParticles) {
        if (!t) continue;
        // The copy is placed under the template's parent and switched on; the template itself is
        // untouched and can be used again.
        scene().Instantiate(*t, t->transform().parent()).SetActive(true);
    }
}

void PlayerControls::GenerateDollAvatarParticle() {
    // Only the first template is copied here, and nothing happens if the list or that slot is
    // empty.
    if (dollSmokeParticles.empty() || !dollSmokeParticles[0]) return;
    engine::GameObject& t = *dollSmokeParticles[0];
    scene().Instantiate(t, t.transform().parent()).SetActive(true);
}

// ---- Reflection ----

void PlayerControls::Fields(engine::FieldVisitor& v) {
    VISIT(v, playerSplineFolllower);
    VISIT(v, secondarySplineFollower);
    VISIT(v, playerCanControl);
    VISIT(v, currentControl);
    VISIT(v, playerSelectedControl);
    VISIT(v, enemyController);
    VISIT(v, lastEnemyController);
    VISIT(v, cameraTransform);
    VISIT(v, dummyCameraTrans);
    VISIT(v, bodyPartHolded);
    VISIT(v, bodyPartClicked);
    VISIT(v, dollLayer);
    VISIT(v, swipePanelLayer);
    VISIT(v, fireHoldControlLayer);
    VISIT(v, lastMousePosition);
    VISIT(v, mouseDownPosition);
    VISIT_INDEX(v, clickedBodyPartNumber);
    VISIT(v, boneHitPoint);
    VISIT(v, hitBoneTransform);
    VISIT(v, swipeHandRef);
    VISIT(v, lastSwipHitPointPosition);
    VISIT(v, tapHandMovement);
    VISIT(v, holdHandMovement);
    VISIT(v, startCameraRotation);
    VISIT(v, dollPropActivator);
    VISIT(v, ControlIndicationCircles);
    VISIT(v, tapControlType);
    VISIT(v, holdControlType);
    VISIT(v, swipeControlType);
    VISIT(v, gameManager);
    VISIT(v, tutorialList);
    VISIT(v, hasChagedEnemy);
    VISIT(v, dollSmokeParticles);
    VISIT(v, handAnimator);
    VISIT(v, moduleTarget);
    VISIT(v, enemyWaveController);
    VISIT(v, dollSmokeParticle);
    VISIT(v, shopHandAnimation);
    VISIT(v, skinActivator);
    VISIT(v, NoFinishVersionConfetti);
    VISIT(v, holdEnemiesRefs);
    VISIT(v, holdTransPoints);
    VISIT(v, tutorialType);
    VISIT_INDEX(v, tutorialPowerIndex);
}

void PlayerControls::Methods(engine::MethodList& m) {
    METHOD(m, SetEnemyReference);
    METHOD(m, SetHandAnimation);
    METHOD(m, TapAttack);
    METHOD(m, PinAttack);
    METHOD(m, KnucklesAttack);
    METHOD(m, ScissorAttack);
    METHOD(m, KnifeAttack);
    METHOD(m, DisableTutorialAtPowerChange);
    METHOD(m, CloseTutorial);
    METHOD(m, OpenTutorial);
    METHOD(m, ShakeCamera);
    METHOD(m, SetPlayerIdlePose);
    METHOD(m, GenerateSmokeBlastParticle);
    METHOD(m, GenerateDollAvatarParticle);
}
