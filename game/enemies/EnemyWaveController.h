#pragma once
// The level's enemies, grouped by point: each direct child of this object is one point, and
// its enemies are the active EnemyControllers below it, in hierarchy order (the tie-break of
// every choice here). Starts a point's wave, chooses the focus and the targets of an attack,
// moves the route on when a point is cleared and completes the level after the last one.

#include <vector>

#include "engine/core/SceneInstance.h"
#include "game/player/PlayerControls.h"

class EnemyController;

class EnemyWaveController : public engine::SceneInstance<EnemyWaveController> {
    COMPONENT(EnemyWaveController)
public:
    struct EnemyListByPoint {
        std::vector<engine::Ref<EnemyController>> enemyControllers;
        void Fields(engine::FieldVisitor& v);
    };

    std::vector<EnemyListByPoint> enemyListByPoints;  // built on the first frame
    int currentPoint = 0;                             // only ever grows

    // Starts every enemy of the current point (dead ones too), then refreshes the focus.
    void StartEnemyMovement();
    // The enemy to focus on: the first standing living one, else the first living one. Null
    // when there is none; a cleared point advances.
    EnemyController* GetEnemyToControl();
    // The focused enemy first (dead or not), then living enemies in order, up to enemyCount.
    // A cleared point advances.
    std::vector<EnemyController*> GetEnemiesToControl(int enemyCount, EnemyController* focusedEnemy);
    std::vector<EnemyController*> GetEnemiesForTapControl(PlayerControls::TapControlType tapControlType,
                                                          EnemyController* focusedEnemy);
    std::vector<EnemyController*> GetEnemiesForSwipeControl(PlayerControls::SwipeControlType swipeControlType,
                                                            EnemyController* focusedEnemy);
    std::vector<EnemyController*> GetEnemiesForHoldControl(PlayerControls::HoldControlType holdControlType,
                                                           EnemyController* focusedEnemy);
    // Restarts the 0.8 s wait before the focus is chosen again.
    void CallOnEnemyKill();
    // A random living enemy of the current point for the bee hive; never advances.
    EnemyController* GetRandomEnemyFromPoint();
    // Revive: kills every enemy of the current point whose health record is alive.
    void KillEnemiesAtPoint();

    int pointCount() const { return static_cast<int>(enemyListByPoints.size()); }

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine EnemySwitchWithDelay();
    void BuildEnemyLists();
    std::vector<EnemyController*> LivingEnemiesAtCurrentPoint() const;
    // The route moves on, or after the last point the level is won; levelCompleteAtOnce
    // says whether completion is called now or by name half a second later.
    void AdvancePoint(bool levelCompleteAtOnce);
    int PowerLevel(const std::vector<int>& levels, int index) const;
};
