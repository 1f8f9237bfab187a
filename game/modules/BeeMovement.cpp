/*
 * Flies one bee through a single coroutine: out to a random point near the hive, a short pause,
 * then towards its spot on the victim. There it either stings and stops, or flies back to where it
 * began if the victim is dead or gone. SetReferences has to be called before the homing stage,
 * which reads both references every frame.
 */
#include "game/modules/BeeMovement.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemySound.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/SoundManager.h"

using engine::Vector3;

namespace {
// Each frame covers a twentieth of what remains, so a bee 2 units away is at 1.9, then 1.805. It
// never quite arrives, which is why every stage ends at a reach distance; getting within 0.5 from
// there takes about 28 frames.
constexpr float kEase = 0.05f;  // of the remaining way, per frame
constexpr float kCircleReach = 0.5f;
constexpr float kStingReach = 0.7f;
constexpr float kHomeReach = 0.5f;
constexpr int kStingDamage = 10;
constexpr int kWholeBodyDeath = 6;
}  // namespace

void BeeMovement::SetReferences(EnemyController* enemy, engine::Transform* targetPos) {
    enemyController = enemy;
    targetTransform = targetPos;
}

void BeeMovement::Start() { StartCoroutine(Flight()); }

void BeeMovement::Face(const Vector3& target) {
    Vector3 at = transform().position();
    // Height is left out so the bee stays level. Directly above or below the target no direction
    // remains, and the old rotation is kept.
    Vector3 look(target.x - at.x, 0, target.z - at.z);
    if (engine::Vec::Magnitude(look) > 1e-5f) transform().SetRotation(engine::Quat::LookRotation(look));
}

engine::Routine BeeMovement::Flight() {
    engine::Random& random = runtime().random();
    Vector3 start = transform().position();
    // Leaves the parent but keeps its world pose, so a moving parent cannot drag the bee along.
    transform().SetParent(nullptr, true);
    engine::Vector2 d = random.insideUnitCircle();
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Scaling to length 1 makes the distance depend on the next draw alone. A draw too close to
    // zero becomes no offset, avoiding a division by zero.
    d = length > 1e-5f ? d / length : engine::Vector2(0.0f);
    float r = random.Range(1.5f, 2.4f);
    // The point lies 1.5 to 2.4 units away in the x-y plane, at the same z.
    Vector3 circle(start.x + d.x * r, start.y + d.y * r, start.z);
    co_await engine::NextFrame();

    // Swarm out.
    while (true) {
        Vector3 at = transform().position();
        transform().SetPosition(at + (circle - at) * kEase);
        Face(circle);
        if (engine::Vec::Distance(transform().position(), circle) < kCircleReach) break;
        co_await engine::NextFrame();
    }
    co_await engine::WaitForSeconds(random.Range(0.5f, 1.0f));
    co_await engine::NextFrame();

    // Home in on the spot, unless the victim dies on the way.
    float returnSpeed = 0;
    while (true) {
        // Tested every frame, since the enemy or the spot can vanish during the flight.
        if (!targetTransform || !enemyController) {
            returnSpeed = random.Range(0.02f, 0.05f);
            break;
        }
        Vector3 spot = targetTransform->position();
        Vector3 at = transform().position();
        transform().SetPosition(at + (spot - at) * kEase);
        Face(spot);
        // Comes before the reach test, so a bee arriving just as its victim dies turns back
        // without stinging.
        if (enemyController->IsDead()) {
            returnSpeed = random.Range(0.02f, 0.05f);
            break;
        }
        if (engine::Vec::Distance(transform().position(), spot) < kStingReach) {
            Sting();
            // A bee that has stung ends its flight here and does not go home.
            co_return;
        }
        co_await engine::NextFrame();
    }

    // Fly home.
    returnSpeed = std::clamp(returnSpeed, 0.0f, 1.0f);
    while (engine::Vec::Distance(transform().position(), start) >= kHomeReach) {
        co_await engine::NextFrame();
        Vector3 at = transform().position();
        transform().SetPosition(at + (start - at) * returnSpeed);
        Face(start);
    }
}

void BeeMovement::Sting() {
    // Needs a living reference to the enemy, which Flight has checked earlier in the same frame.
    EnemyController& victim = *enemyController;
    victim.DamageEnemy(kStingDamage, kWholeBodyDeath, true);
    victim.ActOnBeeBite();
    if (victim.enemySound) victim.enemySound->PlayPinStabHurtSound();
    if (targetTransform) targetTransform->gameObject().SetActive(true);  // the bee now sits on the body
    if (ParticleManager::instance) ParticleManager::instance->GenerateBeeBiteParticle(transform().position());
    if (SoundManager::instance) SoundManager::instance->PlayBeeStingSound();
    // Hides just the first child, so what should disappear must come first; the bee's own object
    // stays active.
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
}

void BeeMovement::Fields(engine::FieldVisitor& v) {
    VISIT(v, targetTransform);
    VISIT(v, enemyController);
}
