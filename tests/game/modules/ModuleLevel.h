#pragma once
// A contact level with one fighting point: real Enemy rigs placed under the wave's point and a
// set-piece prefab from content/prefabs, so each module is tried the way a level uses it.

#include <string>
#include <vector>

#include "engine/audio/AudioLibrary.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/ContactLevel.h"

namespace moduletest {

using contacttest::Enemy;

class ModuleLevel : public contacttest::ContactLevel {
public:
    ModuleLevel() {
        point = &scene.CreateGameObject("Point0", &waves().transform());
        auto& library = runtime.system<engine::AudioLibrary>();
        sounds = scene.FindObjectOfType<SoundManager>();
        for (const char* clip : {"toiletFlush", "flatMachine", "bee", "beeSting", "bite", "monsterBite",
                                 "acidBurn", "pinStabHurt", "confettie"})
            library.Add(std::make_shared<engine::AudioClip>(clip, 48000, std::vector<float>(480, 0.2f)));
        sounds->toiletFlushSound = "toiletFlush";
        sounds->flatMachineSound = "flatMachine";
        sounds->beeSound = "bee";
        sounds->beeStingSound = "beeSting";
        sounds->biteSound = "bite";
        sounds->monsterPlantBiteSound = "monsterBite";
        sounds->lavaAcidBurnSounds = {"acidBurn"};
        sounds->stabHurtSounds = {"pinStabHurt"};
        sounds->confettieSound = "confettie";
    }

    engine::GameObject& waves() { return EnemyWaveController::instance->gameObject(); }

    // An enemy of the point, standing at `at`.
    Enemy Fighter(const engine::Vector3& at) {
        Enemy e = Spawn(at);
        e.root().transform().SetParent(&point->transform(), true);
        return e;
    }
    engine::GameObject& Place(const std::string& prefab, const engine::Vector3& at) {
        engine::GameObject& go = runtime.prefabs().Instantiate(prefab, scene);
        go.transform().SetPosition(at);
        return go;
    }
    // Runs frames until the predicate holds or the time is up; the seconds it took.
    template <class P>
    double RunUntil(P done, double limit) {
        double start = runtime.time().time();
        while (!done() && runtime.time().time() - start < limit) runtime.Tick();
        return runtime.time().time() - start;
    }

    engine::GameObject* point = nullptr;
    SoundManager* sounds = nullptr;
};

}  // namespace moduletest
