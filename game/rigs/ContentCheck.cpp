/*
 * Turns loading into a check by running the real loaders and gathering what they throw or log. Run
 * starts with the library files, then loads each listed scene that has a file into a scratch
 * scene, and last requests every prefab by name. All findings go into one list, and a failed load
 * doesn't stop the ones after it as long as it throws a std::exception.
 */
#include "game/rigs/ContentCheck.h"

#include <exception>

#include "engine/anim/AnimationLibrary.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PrefabLibrary.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MaterialLibrary.h"
#include "game/flow/LevelLoader.h"

namespace {

// Runs one load; its exception and every warning it logs become problems prefixed with `what`.
template <class Load>
void Collect(engine::Runtime& runtime, const std::string& what, std::vector<std::string>& problems, Load load) {
    // Marks where this load's log lines begin. With 12 lines already captured, reading starts at
    // index 12, so earlier warnings aren't reported again under this name.
    const size_t before = runtime.log().lines().size();
    try {
        load();
    } catch (const std::exception& e) {
        problems.push_back(e.what());
    }
    // Reached after a caught exception too, so warnings logged before the failure are kept beside
    // its message.
    const auto& lines = runtime.log().lines();
    for (size_t i = before; i < lines.size(); ++i)
        if (lines[i].level >= engine::Log::Level::Warning) problems.push_back(what + ": " + lines[i].text);
}

}  // namespace

std::vector<std::string> ContentCheck::Libraries(engine::Runtime& runtime) {
    runtime.log().SetCapture(true);
    runtime.system<engine::AnimationLibrary>().HasClip("");
    runtime.system<engine::MaterialLibrary>().Has("");
    runtime.system<engine::AudioLibrary>();
    // The libraries may have loaded earlier (prefab builders use materials), so every line of
    // theirs counts, however early it was written.
    std::vector<std::string> problems;
    for (const auto& line : runtime.log().lines()) {
        if (line.level < engine::Log::Level::Warning) continue;
        // rfind with position 0 matches only at the start of the line, so a prefix further inside
        // the text doesn't count. No line can start with two of these, so none is added twice.
        for (const char* prefix : {"animations: ", "materials: ", "sounds: "})
            if (line.text.rfind(prefix, 0) == 0) problems.push_back(line.text);
    }
    return problems;
}

std::vector<std::string> ContentCheck::Run(engine::Runtime& runtime) {
    // Has to run before the first Collect: it switches on the capture that Collect reads its
    // warnings from.
    std::vector<std::string> problems = Libraries(runtime);
    const engine::SceneManager& scenes = runtime.sceneManager();
    for (int index = 0; index < scenes.sceneCountInBuildSettings(); ++index) {
        const engine::SceneManager::Entry* entry = scenes.Find(index);
        if (!entry) {
            problems.push_back("scene list: no scene for build index " + std::to_string(index));
            continue;
        }
        if (entry->path.empty()) continue;  // built by code
        Collect(runtime, "scene file " + entry->path, problems, [&] {
            engine::Scene scratch(runtime, entry->name, -1);
            scratch.MakePrototypeStore();
            engine::SceneFile::LoadFile(scratch, entry->path);
            for (LevelLoader* loader : scratch.FindObjectsOfType<LevelLoader>(true)) {
                const std::string problem = loader->OrderProblem();
                if (!problem.empty())
                    problems.push_back("scene file " + entry->path + ": object '" + loader->gameObject().name() +
                                       "': LevelLoader.finalLevelOrder: " + problem);
            }
        });
    }
    // The result of Get is dropped. Builders run on first use, so asking for every name also
    // reaches prefabs that no scene uses.
    for (const std::string& name : runtime.prefabs().Names())
        Collect(runtime, "prefab '" + name + "'", problems, [&] { runtime.prefabs().Get(name); });
    return problems;
}
