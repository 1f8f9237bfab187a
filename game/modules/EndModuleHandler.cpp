/*
 * Switches its own object off at start and, on ActiveParticle, plays the confetti sound and
 * activates the listed effect objects, skipping empty entries.
 */
#include "game/modules/EndModuleHandler.h"

#include "engine/anim/Animation.h"
#include "game/presentation/SoundManager.h"

void EndModuleHandler::Start() { gameObject().SetActive(false); }

void EndModuleHandler::ActiveParticle() {
    if (SoundManager::instance) SoundManager::instance->PlayConfettieSound();
    for (auto& p : particleObjs)
        if (p) p->SetActive(true);
}

void EndModuleHandler::Fields(engine::FieldVisitor& v) {
    VISIT(v, chestAnimation);
    VISIT(v, particleObjs);
}

void EndModuleHandler::Methods(engine::MethodList& m) { METHOD(m, ActiveParticle); }
