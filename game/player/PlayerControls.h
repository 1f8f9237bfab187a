#pragma once
// The player's single finger: touch-down picking on the doll, the tap, hold and swipe gestures,
// the attacks they send through the wave controller to the selected enemies, the focused enemy,
// the camera that turns to it, the rig that eases after the route followers, and the in-level
// power tutorials. One per level scene, reached through `instance`.

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Animator;
class Animation;
}  // namespace engine
class EnemyController;
class EnemyWaveController;
class GameManager;
class HoldHandMovement;
class PropActivator;
class SkinActivator;
class SwipeHandMovement;
class TapHandMovement;

class PlayerControls : public engine::SceneInstance<PlayerControls> {
    COMPONENT(PlayerControls)
public:
    enum class PlayerControlStat { None = 0, Tap = 1, Hold = 2, Swipe = 3 };
    friend constexpr engine::EnumRange EnumRangeOf(PlayerControlStat) { return {PlayerControlStat::None, PlayerControlStat::Swipe}; }
    enum class TapControlType { Pin = 0, Knuckle = 1, Scissor = 2 };
    friend constexpr engine::EnumRange EnumRangeOf(TapControlType) { return {TapControlType::Pin, TapControlType::Scissor}; }
    enum class HoldControlType { None = 0, HoldBodyPart = 1, HoldNeck = 2, Fire = 3 };
    friend constexpr engine::EnumRange EnumRangeOf(HoldControlType) { return {HoldControlType::None, HoldControlType::Fire}; }
    enum class SwipeControlType { None = 0, Knife = 1, Hammer = 2 };
    friend constexpr engine::EnumRange EnumRangeOf(SwipeControlType) { return {SwipeControlType::None, SwipeControlType::Hammer}; }

    engine::Ref<engine::Transform> playerSplineFolllower;    // the rig eases to its local position
    engine::Ref<engine::Transform> secondarySplineFollower;  // the rig eases to its rotation
    bool playerCanControl = true;
    PlayerControlStat currentControl = PlayerControlStat::None;  // a tap is never stored
    PlayerControlStat playerSelectedControl = PlayerControlStat::None;
    engine::Ref<EnemyController> enemyController;  // the focused enemy
    engine::Ref<EnemyController> lastEnemyController;
    engine::Ref<engine::Transform> cameraTransform;
    engine::Ref<engine::Transform> dummyCameraTrans;  // turned to the look target; the camera eases to it
    bool bodyPartHolded = false;
    bool bodyPartClicked = false;
    int dollLayer = 0;  // layer masks
    int swipePanelLayer = 0;
    int fireHoldControlLayer = 0;
    engine::Vector3 lastMousePosition{0.0f};
    engine::Vector3 mouseDownPosition{0.0f};
    int clickedBodyPartNumber = 0;
    engine::Vector3 boneHitPoint{0.0f};
    engine::Ref<engine::Transform> hitBoneTransform;
    engine::Ref<SwipeHandMovement> swipeHandRef;
    engine::Vector3 lastSwipHitPointPosition{0.0f};  // zero: no previous swipe panel point
    engine::Ref<TapHandMovement> tapHandMovement;
    engine::Ref<HoldHandMovement> holdHandMovement;
    engine::Quaternion startCameraRotation{1, 0, 0, 0};
    engine::Ref<PropActivator> dollPropActivator;
    engine::Ref<engine::GameObject> ControlIndicationCircles;
    TapControlType tapControlType = TapControlType::Pin;
    HoldControlType holdControlType = HoldControlType::None;
    SwipeControlType swipeControlType = SwipeControlType::None;
    engine::Ref<GameManager> gameManager;
    std::vector<engine::Ref<engine::GameObject>> tutorialList;  // by grouped power number
    bool hasChagedEnemy = false;  // the hold step waits for the next touch-down after a focus change
    std::vector<engine::Ref<engine::GameObject>> dollSmokeParticles;
    engine::Ref<engine::Animator> handAnimator;
    engine::Ref<engine::Transform> moduleTarget;  // while set the camera looks at it
    engine::Ref<EnemyWaveController> enemyWaveController;
    engine::Ref<engine::GameObject> dollSmokeParticle;  // one child per power
    engine::Ref<engine::Animation> shopHandAnimation;
    engine::Ref<SkinActivator> skinActivator;
    engine::Ref<engine::GameObject> NoFinishVersionConfetti;  // shown when the last point is cleared
    std::vector<engine::Ref<EnemyController>> holdEnemiesRefs;
    std::vector<engine::Ref<engine::Transform>> holdTransPoints;  // HoldBodyPart: one per held enemy
    PlayerControlStat tutorialType = PlayerControlStat::None;
    int tutorialPowerIndex = 0;

    void Start() override;
    void Update() override;

    // Chooses the focused enemy again, unless a gesture is in progress on a living one.
    void SetEnemyReference();
    void SetHandAnimation(int i);

    // Attacks. Each asks the wave controller for the enemies it reaches.
    void TapAttack();
    void PinAttack(int bodyPartNumber);
    void KnucklesAttack(int attackBodyPart = 0);
    void ScissorAttack(int bodyPartNumber);
    void KnifeAttack(int damagePart);
    void HammerAttack(engine::Vector3 direction, int damagePart);

    // Tutorials.
    void ActivePowerTutorial(int powerNumber, PlayerControlStat powerType, int powerIndex);
    void DisableTutorialAtPowerChange();
    void CloseTutorial();
    void OpenTutorial(int tutorialNumber);

    // Clips and effects.
    void ShakeCamera();
    void SetPlayerIdlePose();
    void GenerateSmokeBlastParticle();
    void GenerateDollAvatarParticle();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void TouchDownPicking();
    void GestureRecognition();
    void SwipeTracking();
    void HoldStep();
    void HoldFirstFrame();
    void ReleaseHold();
    void CameraAim();
    engine::Routine RigFollow();

    // Drops the dead (and destroyed) enemies from the hold lists; true when the focused enemy
    // was among them and a living held enemy took its place.
    bool DropDeadHeldEnemies(bool& focusedDropped);
    // A ray from the main camera through the finger, 10 units long.
    bool CastFromFinger(int layerMask, engine::Vector3& point, engine::Transform** hitTransform) const;
    bool fingerDown() const;
    bool touchDownFrame() const;
    bool releaseFrame() const;
    engine::Vector3 fingerPosition() const;

    GameManager* Game() const;
    EnemyWaveController* Waves() const;
    engine::Animation* RigAnimation() const;
    engine::GameObject* TutorialTexts() const;
    void HideTutorialList();
    void MediumPulse();
};
