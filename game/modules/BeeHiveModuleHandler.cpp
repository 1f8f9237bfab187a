/*
 * Turns the first touch of an enemy's body into a stream of bees. The trigger starts a single
 * coroutine, which plays the fall and then calls ReleaseBee at random intervals until that reports
 * no enemy left. Each bee is a copy of the template, given its victim and landing spot and then
 * left to fly by itself.
 */
#include "game/modules/BeeHiveModuleHandler.h"

#include <array>
#include <string_view>

#include "engine/anim/Animation.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWaveController.h"
#include "game/modules/BeeMovement.h"
#include "game/modules/BeeReferences.h"
#include "game/presentation/SoundManager.h"

namespace {
// The ragdoll bones of an enemy body that wake the hive.
constexpr std::array<std::string_view, 5> kBodyBones = {"pelvis", "spine_02", "head", "calf_r", "calf_l"};
}  // namespace

void BeeHiveModuleHandler::OnTriggerEnter(engine::Collider& other) {
    if (beeGenerator) return;
    // Names must match exactly, so other bones and other objects pass without waking the hive.
    const std::string& name = other.gameObject().name();
    for (std::string_view bone : kBodyBones)
        if (name == bone) {
            beeGenerator = StartCoroutine(GenerateBees());
            return;
        }
}

engine::Routine BeeHiveModuleHandler::GenerateBees() {
    if (auto* fall = gameObject().GetComponent<engine::Animation>()) fall->Play();
    co_await engine::NextFrame();
    while (true) {
        // A new pause is drawn each round, which gives roughly five to ten bees a second.
        co_await engine::WaitForSeconds(runtime().random().Range(0.1f, 0.2f));
        if (!ReleaseBee()) co_return;
    }
}

bool BeeHiveModuleHandler::ReleaseBee() {
    // A missing wave controller counts as no enemy and ends the stream too.
    EnemyController* victim = EnemyWaveController::instance ? EnemyWaveController::instance->GetRandomEnemyFromPoint() : nullptr;
    if (!victim) return false;
    engine::Transform* spot = victim->beeReferences ? victim->beeReferences->GetRandomBeeOnEnemy() : nullptr;
    // Without a landing spot or a template this round yields no bee, but true keeps the stream
    // going for the next victim.
    if (!spot || !beeObj) return true;
    engine::GameObject& bee = scene().Instantiate(*beeObj, transform().position(), beeObj->transform().rotation(),
                                                  beeObj->transform().parent());
    // Victim and spot are handed over before the copy is activated, because a bee lacking either
    // one turns back home.
    if (auto* flight = bee.GetComponent<BeeMovement>()) flight->SetReferences(victim, spot);
    bee.SetActive(true);
    if (SoundManager::instance) SoundManager::instance->PlayBeeSound();
    return true;
}

void BeeHiveModuleHandler::Fields(engine::FieldVisitor& v) { VISIT(v, beeObj); }
