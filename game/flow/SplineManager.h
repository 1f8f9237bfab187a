#pragma once
// Drives the player rig's path follower along the level's route: eases the travel speed once per
// frame, stops at fighting points, gives speed bursts at jumps, switches paths at path ends and
// reports the end of the last path as level completion.

#include <vector>

#include "engine/core/SceneInstance.h"

namespace engine {
class SplineFollower;
class SplinePath;
}  // namespace engine
class PlayerControls;

class SplineManager : public engine::SceneInstance<SplineManager> {
    COMPONENT(SplineManager)
public:
    engine::Ref<engine::SplineFollower> splineFollower;
    std::vector<engine::Ref<engine::SplinePath>> splines;
    int currentSplineNumber = 0;
    float speed = 23;
    float tempSpeed = 0;
    engine::Ref<PlayerControls> playerControls;
    bool followAtStart = true;
    engine::RoutineId jumpSpeedAimation;

    void Start() override;
    void Update() override;

    void FollowAtStart();
    void MovePlayer();
    void StopPlayerAtThisPoint();
    void StopPlyerAtLC();
    void SwitchSpline();
    engine::Routine SwitchSplineCoroutine(int index = 100);
    void Jump();
    void OnLevelComplete();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    static constexpr int kNextPath = 100;
    engine::Routine AdjustJumpSpeed();
    void StartSwitchSplineCoroutine(int index) { StartCoroutine(SwitchSplineCoroutine(index)); }
    void StopJump();
    void Rest();
};
