#pragma once
// The player's single-finger controls: gestures, attack dispatch, focus and tutorials.
// Only what the game flow needs is here so far; the rest of the controls comes later.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Animator;
class Animation;
}
class EnemyController;

class PlayerControls : public engine::Component {
    COMPONENT(PlayerControls)
public:
    enum class PlayerControlStat { None = 0, Tap = 1, Hold = 2, Swipe = 3 };
    enum class TapControlType { Pin = 0, Knuckle = 1, Scissor = 2 };
    enum class HoldControlType { None = 0, HoldBodyPart = 1, HoldNeck = 2, Fire = 3 };
    enum class SwipeControlType { None = 0, Knife = 1, Hammer = 2 };

    static engine::Ref<PlayerControls> instance;

    engine::Ref<engine::Transform> playerSplineFolllower;
    bool playerCanControl = true;
    PlayerControlStat currentControl = PlayerControlStat::None;
    PlayerControlStat playerSelectedControl = PlayerControlStat::None;
    engine::Ref<engine::GameObject> ControlIndicationCircles;
    TapControlType tapControlType = TapControlType::Pin;
    HoldControlType holdControlType = HoldControlType::None;
    SwipeControlType swipeControlType = SwipeControlType::None;
    std::vector<engine::Ref<engine::GameObject>> tutorialList;
    engine::Ref<engine::Animator> handAnimator;
    engine::Ref<engine::GameObject> dollSmokeParticle;
    PlayerControlStat tutorialType = PlayerControlStat::None;
    int tutorialPowerIndex = 0;
    engine::Ref<engine::GameObject> NoFinishVersionConfetti;  // shown when the last point is cleared
    engine::Ref<EnemyController> enemyController;             // the focused enemy
    engine::Ref<EnemyController> lastEnemyController;
    bool hasChagedEnemy = false;

    void Awake() override;

    void SetHandAnimation(int i);
    void ShakeCamera();
    void SetPlayerIdlePose();
    void ActivePowerTutorial(int powerNumber, PlayerControlStat powerType, int powerIndex);
    void DisableTutorialAtPowerChange();
    // Chooses the focused enemy again, unless a gesture is in progress on a living one.
    void SetEnemyReference();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
