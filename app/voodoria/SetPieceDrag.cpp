#include "SetPieceDrag.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/enemies/EnemyController.h"
#include "game/modules/AcidCollision.h"
#include "game/modules/BeeHiveModuleHandler.h"
#include "game/modules/FixedAnimationModuleCollision.h"
#include "game/modules/FlatModuleHandler.h"
#include "game/modules/MonsterModuleHandler.h"
#include "game/modules/SharkModuleCollision.h"
#include "game/modules/SharkMovement.h"
#include "game/modules/ToiletEnemyHandler.h"
#include "game/player/PlayerControls.h"
#include "game/player/PropActivator.h"
#include "game/powers/InLevelPowerSelection.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// How the hold drag moves a held body: world units per pixel per second of frame time.
constexpr float kDragFactor = 0.3f;
constexpr int kHoldBodyPartPower = 1;
// Level with the set piece (the drag cannot move a body towards or away from the camera).
constexpr float kLevelDepth = 1.2f;
// A set piece this far ahead of the enemy is worth waiting for.
constexpr float kAheadDepth = 4.5f;
constexpr float kSideReach = 4.0f;
constexpr float kCloseEnough = 0.25f;
// Waiting for an enemy closer than this to the camera would risk the run.
constexpr float kSafeWaitDistance = 7.5f;
// A set piece this close to the side of an enemy's walk is in its way.
constexpr float kWalkingLine = 0.8f;

struct Target {
    Vector3 position;
    float height = 0;  // how high the held point must go (above the body's start)
};

bool Unused(engine::GameObject& go) {
    if (auto* t = go.GetComponent<ToiletEnemyHandler>()) return !t->enemyController;
    if (auto* m = go.GetComponent<FlatModuleHandler>()) return !m->enemyController;
    if (auto* p = go.GetComponentInParent<MonsterModuleHandler>()) return !p->plantIsEating;
    if (auto* h = go.GetComponent<BeeHiveModuleHandler>()) return !h->beeGenerator;
    if (auto* s = go.GetComponent<SharkModuleCollision>()) return s->sharkMovement && !s->sharkMovement->isModlueActivated;
    return true;
}

bool Burning(const EnemyController& enemy) {
    for (auto* acid : enemy.gameObject().GetComponentsInChildren<AcidCollision>())
        if (acid->damageCoroutine) return true;
    return false;
}

std::optional<Target> SetPieceOf(engine::Collider& c, const EnemyController& enemy) {
    engine::GameObject& go = c.gameObject();
    // Most colliders are bones, never triggers: that answer is the cheap one.
    if (!c.isTrigger() || !go.activeInHierarchy()) return std::nullopt;
    Vector3 centre = c.transform().TransformPoint(c.center());
    if (go.CompareTag("FixedAnimationModules") || go.GetComponent<SharkModuleCollision>()) {
        if (!Unused(go)) return std::nullopt;
        return Target{centre, 0};
    }
    if (go.CompareTag("Acid") || go.CompareTag("Lava")) {
        if (Burning(enemy)) return std::nullopt;
        return Target{centre, 0};
    }
    if (go.GetComponent<BeeHiveModuleHandler>()) {
        if (!Unused(go)) return std::nullopt;
        return Target{centre, centre.y};
    }
    return std::nullopt;
}

}  // namespace

const std::vector<engine::Collider*>& SetPieceDrag::SceneColliders() const {
    const engine::Scene& scene = runtime_.activeScene();
    if (colliders_.scene != &scene || colliders_.version != scene.componentsVersion()) {
        colliders_.scene = &scene;
        colliders_.version = scene.componentsVersion();
        colliders_.list = scene.FindObjectsOfType<engine::Collider>(true);
    }
    return colliders_.list;
}

SetPieceDrag::Advice SetPieceDrag::Look(PlayerControls& controls, Vector2& pixels, int& slot) const {
    EnemyController* enemy = controls.enemyController.get();
    if (!enemy || enemy->IsDead() || !enemy->propActivator || enemy->propActivator->propRefs.empty() ||
        !enemy->propActivator->propRefs[0])
        return Advice::None;
    engine::Transform* pelvis = enemy->propActivator->propRefs[0]->parent();
    if (!pelvis) return Advice::None;
    const Vector3 body = pelvis->position();

    std::optional<Target> best;
    float bestSide = kSideReach;
    // Inactive ones too: SetPieceOf leaves them out after its cheaper checks.
    for (engine::Collider* c : SceneColliders()) {
        auto target = SetPieceOf(*c, *enemy);
        if (!target) continue;
        float ahead = body.z - target->position.z;
        float side = std::abs(target->position.x - body.x);
        if (ahead < -kLevelDepth || ahead > kAheadDepth || side > bestSide) continue;
        bestSide = side;
        best = target;
    }
    if (!best) return Advice::None;

    const bool holding = controls.playerSelectedControl == PlayerControls::PlayerControlStat::Hold &&
                         controls.holdControlType == PlayerControls::HoldControlType::HoldBodyPart;
    const float ahead = body.z - best->position.z;
    auto waitIfSafe = [&] {
        engine::Camera* camera = engine::Camera::main(runtime_);
        bool safe = camera && engine::Vec::Distance(camera->transform().position(), body) > kSafeWaitDistance;
        return safe ? Advice::Wait : Advice::None;
    };
    if (!holding) {
        // Without a hand to drag with, an enemy about to walk into the set piece is left to it.
        if (ahead > 0 && bestSide < kWalkingLine) return waitIfSafe();
        InLevelPowerSelection* powers = InLevelPowerSelection::instance.get();
        if (!powers) return Advice::None;
        for (int s = 0; s < static_cast<int>(powers->selectedPower.size()); ++s)
            if (powers->selectedPower[s] == kHoldBodyPartPower) {
                slot = s;
                return Advice::SwitchToHold;
            }
        return Advice::None;
    }
    if (ahead > kLevelDepth) return waitIfSafe();  // still walking up to it

    // The held point follows the finger mirrored in x and straight in y.
    const float perPixel = runtime_.time().deltaTime() * kDragFactor;
    if (perPixel <= 0) return Advice::None;
    float dx = best->position.x - body.x;
    float dy = best->height > 0 ? best->height - body.y : 0.3f;
    if (std::abs(dx) < kCloseEnough && best->height <= 0) dx = 0;
    pixels = {std::clamp(-dx / perPixel, -kMaxPixels, kMaxPixels), std::clamp(dy / perPixel, -kMaxPixels, 3 * kMaxPixels)};
    return Advice::Drag;
}
