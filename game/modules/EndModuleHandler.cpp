#include "game/modules/EndModuleHandler.h"

#include "engine/anim/Animation.h"
#include "game/presentation/SoundManager.h"

engine::Ref<EndModuleHandler> EndModuleHandler::instance;

void EndModuleHandler::Awake() { instance = this; }

void EndModuleHandler::ActiveParticle() {
    if (SoundManager::instance) SoundManager::instance->PlayConfettieSound();
    for (auto& p : particleObjs)
        if (p) p->SetActive(true);
}

void EndModuleHandler::Fields(engine::FieldVisitor& v) {
    VISIT(v, chestAnimation);
    VISIT(v, particleObjs);
}

void EndModuleHandler::Methods(engine::MethodList& m) { m.Add("ActiveParticle", &EndModuleHandler::ActiveParticle); }
