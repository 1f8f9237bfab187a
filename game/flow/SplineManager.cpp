/*
 * The movement methods mostly steer through tempSpeed, the goal speed, and Update eases the
 * follower's followSpeed towards it. Stopping and path switching also write followSpeed directly,
 * where easing would be too slow. A running jump routine rewrites tempSpeed frame after frame, so
 * starting, stopping and jumping end it before they set a goal of their own. Start leaves both
 * speeds at zero, and the player stands still until MovePlayer runs.
 */
#include "game/flow/SplineManager.h"

#include <algorithm>

#include "engine/anim/SplineFollower.h"
#include "engine/anim/SplinePath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerControls.h"

void SplineManager::Start() {
    if (PlayerControls::instance && PlayerControls::instance->playerSplineFolllower)
        splineFollower = PlayerControls::instance->playerSplineFolllower->gameObject().GetComponent<engine::SplineFollower>();
    if (splineFollower && !splines.empty()) splineFollower->SetPath(splines[0].get());
    speed = 23;
    if (splineFollower) {
        splineFollower->followSpeed = 0;
        tempSpeed = splineFollower->followSpeed;
    } else {
        tempSpeed = 0;
    }
    // All paths go off before the first comes back on, so each listed path ends up active whatever
    // state the scene gave it.
    for (auto& s : splines)
        if (s) s->gameObject().SetActive(false);
    for (auto& s : splines)
        if (s) s->gameObject().SetActive(true);
    playerControls = PlayerControls::instance;
}

// Closes a tenth of the remaining gap: from 0 towards 23 the speed goes 2.3, 4.37, 6.23 and so on.
void SplineManager::Update() {
    // A fixed fraction per frame: the game runs at 120 frames per second.
    if (splineFollower) splineFollower->followSpeed += (tempSpeed - splineFollower->followSpeed) * 0.1f;
}

void SplineManager::FollowAtStart() {
    if (followAtStart) MovePlayer();
}

void SplineManager::StopJump() {
    if (jumpSpeedAimation) StopCoroutine(jumpSpeedAimation);
    jumpSpeedAimation = {};
}

void SplineManager::MovePlayer() {
    StopJump();
    tempSpeed = speed;
    if (playerControls) {
        playerControls->playerCanControl = false;
        playerControls->SetHandAnimation(1);
    }
}

// Zeroing tempSpeed alone would let the player coast on while Update eased the speed down; zeroing
// followSpeed as well stops it at once.
void SplineManager::Rest() {
    StopJump();
    tempSpeed = 0;
    if (playerControls) playerControls->playerCanControl = true;
    if (splineFollower) splineFollower->followSpeed = 0;
}

void SplineManager::StopPlayerAtThisPoint() {
    Rest();
    if (EnemyWaveController::instance) EnemyWaveController::instance->StartEnemyMovement();
    if (playerControls) playerControls->SetHandAnimation(0);
}

void SplineManager::StopPlyerAtLC() {
    Rest();
    if (playerControls) playerControls->SetHandAnimation(0);
}

void SplineManager::SwitchSpline() {
    if (!splineFollower) return;
    // On the last path, or with no paths at all, there is nothing to switch to and the level ends
    // instead.
    if (splines.empty() || splineFollower->path == splines.back()) {
        OnLevelComplete();
        return;
    }
    StartCoroutine(SwitchSplineCoroutine(kNextPath));
}

engine::Routine SplineManager::SwitchSplineCoroutine(int index) {
    if (!splineFollower) co_return;
    // Counts switches, not a position in splines: it goes up for an explicit index too.
    ++currentSplineNumber;
    splineFollower->followSpeed = 0;
    engine::SplinePath* target = nullptr;
    // A path that is not in the list leads to entry 0, otherwise the entry after it is taken. As
    // 100 is the marker for this case, it cannot name a real entry.
    if (index == kNextPath) {
        auto it = std::find(splines.begin(), splines.end(), splineFollower->path);
        size_t next = it == splines.end() ? 0 : static_cast<size_t>(it - splines.begin()) + 1;
        if (next < splines.size()) target = splines[next].get();
    } else if (index >= 0 && index < static_cast<int>(splines.size())) {
        target = splines[index].get();
    }
    if (target) splineFollower->SetPath(target);
    else runtime().log().Warning("SplineManager: no path " + std::to_string(index) + " to switch to");
    splineFollower->follow = false;
    co_await engine::NextFrame();
    // The follower may have gone during the awaited frame.
    if (!splineFollower) co_return;
    splineFollower->SetPercent(0);
    // Only the next-path case sets off again; an explicit index leaves the follower waiting at the
    // start of its path. Update goes on easing towards tempSpeed, so the speed set here lasts only
    // while tempSpeed matches it.
    if (index == kNextPath) {
        splineFollower->followSpeed = speed;
        splineFollower->follow = true;
    }
}

void SplineManager::Jump() {
    StopJump();
    jumpSpeedAimation = StartCoroutine(AdjustJumpSpeed());
}

// With speed 23 the peak is 69: from 23 the goal climbs 46, 57.5, 63.25 and on to about 68.3,
// where the gap is under 1. It then falls back by a tenth of the gap per frame and snaps to speed
// at the end.
engine::Routine SplineManager::AdjustJumpSpeed() {
    const float high = speed * 3;
    for (;;) {
        tempSpeed += (high - tempSpeed) * 0.5f;
        if (high - tempSpeed < 1) break;
        co_await engine::NextFrame();
    }
    for (;;) {
        tempSpeed += (speed - tempSpeed) * 0.1f;
        if (tempSpeed - speed < 1) {
            tempSpeed = speed;
            break;
        }
        co_await engine::NextFrame();
    }
    // Clears the handle so that a later StopJump does not try to stop a finished routine.
    jumpSpeedAimation = {};
}

void SplineManager::OnLevelComplete() {
    if (GameManager::instance) GameManager::instance->LevelComplete();
}

void SplineManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, splineFollower);
    VISIT(v, splines);
    VISIT_INDEX(v, currentSplineNumber);
    VISIT(v, speed);
    VISIT(v, tempSpeed);
    VISIT(v, playerControls);
    VISIT(v, followAtStart);
}

void SplineManager::Methods(engine::MethodList& m) {
    METHOD(m, FollowAtStart);
    METHOD(m, MovePlayer);
    METHOD(m, StopPlayerAtThisPoint);
    METHOD(m, StopPlyerAtLC);
    METHOD(m, SwitchSpline);
    // Registers the wrapper, because the coroutine itself only returns a routine that still has to
    // be handed to StartCoroutine.
    m.Add("SwitchSplineCoroutine", &SplineManager::StartSwitchSplineCoroutine);
    METHOD(m, Jump);
    METHOD(m, OnLevelComplete);
}
