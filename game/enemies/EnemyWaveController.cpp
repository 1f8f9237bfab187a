/*
 * Keeps a position on a route of points and answers, from the enemies at that point, which one to
 * focus on and which ones an attack reaches. The lists are built in Start, and the queries filter
 * them afresh for living enemies. Nothing announces a cleared point: the focus and target queries
 * notice that nobody is left, and AdvancePoint then moves the player on or completes the level.
 * After a kill, a delayed routine asks the player controls to refresh their enemy reference.
 */
#include "game/enemies/EnemyWaveController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/flow/GameManager.h"
#include "game/flow/SplineManager.h"
#include "game/player/PlayerControls.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"

namespace {
// A bonus level lets a hold reach the whole wave.
constexpr int kBonusLevelHoldCount = 10;
constexpr float kRefocusDelay = 0.8f;
constexpr float kLevelCompleteDelay = 0.5f;
}  // namespace

void EnemyWaveController::EnemyListByPoint::Fields(engine::FieldVisitor& v) { VISIT(v, enemyControllers); }

void EnemyWaveController::Start() { BuildEnemyLists(); }

// Clearing first lets the lists be rebuilt without doubling them. A child without enemies still
// gets an entry, so the index of a point equals the index of its child.
void EnemyWaveController::BuildEnemyLists() {
    enemyListByPoints.clear();
    for (engine::Transform* point : transform().children()) {
        EnemyListByPoint entry;
        for (EnemyController* enemy : point->gameObject().GetComponentsInChildren<EnemyController>())
            entry.enemyControllers.emplace_back(enemy);
        enemyListByPoints.push_back(std::move(entry));
    }
}

// An empty result means either that the point is cleared or that currentPoint is out of range.
// Callers that advance on an empty result must therefore rule out the end of the route first.
std::vector<EnemyController*> EnemyWaveController::LivingEnemiesAtCurrentPoint() const {
    std::vector<EnemyController*> living;
    if (currentPoint < 0 || currentPoint >= pointCount()) return living;
    for (const auto& enemy : enemyListByPoints[currentPoint].enemyControllers)
        if (enemy && !enemy->IsDead()) living.push_back(enemy.get());
    return living;
}

void EnemyWaveController::StartEnemyMovement() {
    if (currentPoint >= 0 && currentPoint < pointCount()) {
        // A copy: starting an enemy may run code that touches the lists.
        auto enemies = enemyListByPoints[currentPoint].enemyControllers;
        for (auto& enemy : enemies)
            if (enemy) enemy->CallToMoveEnemy();
    }
    if (PlayerControls::instance) PlayerControls::instance->SetEnemyReference();
}

EnemyController* EnemyWaveController::GetEnemyToControl() {
    // After the last point, an empty list no longer means a newly cleared point. Without this
    // return, every later call would advance again and complete the level again.
    if (currentPoint >= pointCount()) return nullptr;
    std::vector<EnemyController*> living = LivingEnemiesAtCurrentPoint();
    if (living.empty()) {
        // The focus query asks for the delayed completion, while GetEnemiesToControl asks for the
        // immediate one.
        AdvancePoint(false);
        return nullptr;
    }
    for (EnemyController* enemy : living)
        if (enemy->IsRagdollAlive()) return enemy;
    // Living enemies remain but none is standing, so the first of them keeps the focus.
    return living.front();
}

std::vector<EnemyController*> EnemyWaveController::GetEnemiesToControl(int enemyCount,
                                                                       EnemyController* focusedEnemy) {
    std::vector<EnemyController*> result;
    if (currentPoint >= pointCount()) return result;
    std::vector<EnemyController*> living = LivingEnemiesAtCurrentPoint();
    // This check comes before the focused enemy is added, so a cleared point gives an empty result
    // even when a focus is passed in.
    if (living.empty()) {
        AdvancePoint(true);
        return result;
    }
    // Added before the count is looked at, so a focused enemy is returned even for a count of 0.
    // With living enemies A, B, C, D, focus B and a count of 3, the result is B, A, C.
    if (focusedEnemy) result.push_back(focusedEnemy);
    for (EnemyController* enemy : living) {
        if (static_cast<int>(result.size()) >= enemyCount) break;
        if (std::find(result.begin(), result.end(), enemy) == result.end()) result.push_back(enemy);
    }
    return result;
}

// The stored level is used directly as the number of enemies an attack reaches: a level of 3 gives
// up to three targets.
int EnemyWaveController::PowerLevel(const std::vector<int>& levels, int index) const {
    // Levels start at 1; a missing entry is a configuration fault, read as the first level.
    if (index < 0 || index >= static_cast<int>(levels.size())) return 1;
    return levels[index];
}

std::vector<EnemyController*> EnemyWaveController::GetEnemiesForTapControl(
    PlayerControls::TapControlType tapControlType, EnemyController* focusedEnemy) {
    int count = 1;
    // The tap type is the index as it stands, whereas the swipe and hold types are shifted down by
    // one.
    if (PowerUpgradeManager::instance)
        count = PowerLevel(PowerUpgradeManager::instance->tapPowerData, static_cast<int>(tapControlType));
    return GetEnemiesToControl(count, focusedEnemy);
}

std::vector<EnemyController*> EnemyWaveController::GetEnemiesForSwipeControl(
    PlayerControls::SwipeControlType swipeControlType, EnemyController* focusedEnemy) {
    int count = 1;
    // Type value 1 reads entry 0. A value of 0 would give index -1, which PowerLevel answers with
    // 1.
    if (PowerUpgradeManager::instance)
        count = PowerLevel(PowerUpgradeManager::instance->swipePowerData, static_cast<int>(swipeControlType) - 1);
    return GetEnemiesToControl(count, focusedEnemy);
}

std::vector<EnemyController*> EnemyWaveController::GetEnemiesForHoldControl(
    PlayerControls::HoldControlType holdControlType, EnemyController* focusedEnemy) {
    int count = 1;
    // The bonus level is tested first, so the upgrade levels play no part there.
    if (UIManager::instance && UIManager::instance->levelType == UIManager::LevelType::Bonus)
        count = kBonusLevelHoldCount;
    else if (PowerUpgradeManager::instance)
        count = PowerLevel(PowerUpgradeManager::instance->holdPowerData, static_cast<int>(holdControlType) - 1);
    return GetEnemiesToControl(count, focusedEnemy);
}

// The index also steps past the last point, and currentPoint equal to pointCount() is the finished
// state the queries test for. With three points, going from 0 to 1 and from 1 to 2 moves the
// player, and going from 2 to 3 completes the level.
void EnemyWaveController::AdvancePoint(bool levelCompleteAtOnce) {
    ++currentPoint;
    if (currentPoint < pointCount()) {
        if (SplineManager::instance) SplineManager::instance->MovePlayer();
        return;
    }
    if (GameManager::instance) {
        if (levelCompleteAtOnce)
            GameManager::instance->LevelComplete();
        else
            GameManager::instance->Invoke("LevelComplete", kLevelCompleteDelay);
    }
    // Confetti and its sound start at once, even when the completion call itself is delayed.
    if (PlayerControls::instance && PlayerControls::instance->NoFinishVersionConfetti)
        PlayerControls::instance->NoFinishVersionConfetti->SetActive(true);
    if (SoundManager::instance) SoundManager::instance->PlayConfettieSound();
}

void EnemyWaveController::CallOnEnemyKill() {
    // Drops a wait still running from an earlier kill: with kills at 0 s and 0.5 s, the focus is
    // refreshed once, at about 1.3 s.
    StopAllCoroutines();
    // Switched off, the controller could not run the wait; the focus then stays as it is.
    if (gameObject().activeInHierarchy()) StartCoroutine(EnemySwitchWithDelay());
}

engine::Routine EnemyWaveController::EnemySwitchWithDelay() {
    co_await engine::WaitForSeconds(kRefocusDelay);
    if (UIManager::instance) UIManager::instance->ScaleOutEnemyTutorial();
    if (PlayerControls::instance) PlayerControls::instance->SetEnemyReference();
}

EnemyController* EnemyWaveController::GetRandomEnemyFromPoint() {
    std::vector<EnemyController*> living = LivingEnemiesAtCurrentPoint();
    if (living.empty()) return nullptr;
    return living[runtime().random().Range(0, static_cast<int>(living.size()))];
}

void EnemyWaveController::KillEnemiesAtPoint() {
    if (currentPoint < 0 || currentPoint >= pointCount()) return;
    // Copied so that the loop stays valid even if a death leads to code that changes the lists.
    auto enemies = enemyListByPoints[currentPoint].enemyControllers;
    for (auto& enemy : enemies) {
        if (enemy && enemy->healthHandler &&
            enemy->healthHandler->healthStat == HealthBarHandler::HealthStat::Alive)
            enemy->DamageEnemy(200, 6, true);
    }
}

void EnemyWaveController::Fields(engine::FieldVisitor& v) {
    VISIT(v, enemyListByPoints);
    VISIT(v, currentPoint);
}

void EnemyWaveController::Methods(engine::MethodList& m) {
    METHOD(m, StartEnemyMovement);
    METHOD(m, CallOnEnemyKill);
    METHOD(m, KillEnemiesAtPoint);
}
