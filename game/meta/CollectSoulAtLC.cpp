/*
 * Each request starts a coroutine that turns the level's soul or gem count into flights and
 * launches them one by one from the hidden template. Normally the arriving flights bring on the
 * restart; an emitter with nothing to launch may have to ask for it itself. For that decision the
 * emitters look at each other's emitting_ and restartAsked_ flags.
 */
#include "game/meta/CollectSoulAtLC.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/meta/SkullMoveToTarget.h"

void CollectSoulAtLC::Start() {
    if (collectAtStart) OnCollectSouls();
}

void CollectSoulAtLC::OnCollectSouls() {
    ++collectCalls;
    StartCoroutine(CollectSouls());
}

// Whole flights only: 300 gems give 60 flights of 5, while 320 give 6 flights of 50 and the last
// 20 get no flight. Negative counts become 0.
int CollectSoulAtLC::FlightCount(CollectionType type, int levelSouls, int levelGems) {
    const int count = type == CollectionType::Gem ? levelGems / GemsPerFlight(levelGems) : levelSouls;
    return std::max(0, count);
}

engine::Routine CollectSoulAtLC::CollectSouls() {
    GameManager* gm = GameManager::instance.get();
    const int gems = gm ? gm->currentLevelGemCount : 0;
    const int amount = GemsPerFlight(gems);
    const int count = FlightCount(collectionType, gm ? gm->currentLevelSoulCount : 0, gems);
    currentCollectCount = count;
    // Set before the first wait, so that an empty emitter checking meanwhile sees that flights are
    // still to come.
    emitting_ = count > 0;
    co_await engine::WaitForSeconds(0.2);

    if (count == 0) {
        // No flight will ever arrive to start the restart: start it here, unless another
        // emitter's flights will (the last arrival restarts the game).
        gm = GameManager::instance.get();
        if (gm && gm->canAutoRestartAfterCollectSoulandGems && ShouldRestartHere()) {
            // Marks the request so that a second empty emitter does not ask for another restart.
            restartAsked_ = true;
            gm->RestartAfterTransition(0.5f, true);
        }
        co_return;
    }

    int pattern = 0;
    for (int i = 0; i < count; ++i) {
        co_await engine::WaitForSeconds(0.05);
        if (SkullMoveToTarget* flight = animatedSoulLC.get()) {
            engine::GameObject& copy = scene().Instantiate(flight->gameObject(), flight->transform().parent());
            if (auto* f = copy.GetComponent<SkullMoveToTarget>()) {
                f->GemCollectAmount = amount;
                f->followPattern = pattern;
            }
            // The copy is shown only after its amount and pattern are set, so it never runs with
            // the template's values.
            copy.SetActive(true);
        }
        pattern = pattern == 2 ? 0 : pattern + 1;
    }
    emitting_ = false;
}

// The emitter skips itself, since its own flags say nothing about whether others will bring on the
// restart.
bool CollectSoulAtLC::ShouldRestartHere() const {
    for (CollectSoulAtLC* other : scene().FindObjectsOfType<CollectSoulAtLC>(true))
        if (other != this && (other->emitting_ || other->restartAsked_)) return false;
    // Shown flights are in the air; arrived ones hide themselves, templates stay hidden.
    return scene().FindObjectsOfType<SkullMoveToTarget>().empty();
}

void CollectSoulAtLC::Fields(engine::FieldVisitor& v) {
    VISIT(v, collectionType);
    VISIT(v, collectAtStart);
    VISIT(v, animatedSoulLC);
    VISIT(v, currentCollectCount);
}

void CollectSoulAtLC::Methods(engine::MethodList& m) { METHOD(m, OnCollectSouls); }
