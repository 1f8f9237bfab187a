/*
 * Loads the shipped JSON and scene list into a runtime, then lets a test look up objects and step
 * frames. UseShippedContent fills the runtime's types, prefabs and scene table from files under
 * ContentDir, all read through ReadJson. An unreadable file or a failed GetPath lookup ends in
 * std::runtime_error.
 */
#include "tests/support/ShippedContent.h"

#include <fstream>
#include <stdexcept>

#include "game/GameTypes.h"
#include "game/rigs/ContentPrefabs.h"

namespace fs = std::filesystem;

namespace testsupport {

const fs::path& ContentDir() {
    static const fs::path dir = VOODORIA_CONTENT_DIR;
    return dir;
}

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    // Malformed JSON throws the parser's own exception instead.
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return nlohmann::json::parse(in);
}

std::vector<std::string> ShippedScenes() {
    return ReadJson(ContentDir() / "scenes/build.json")["scenes"].get<std::vector<std::string>>();
}

std::vector<std::string> UseShippedContent(engine::Runtime& runtime) {
    RegisterGameTypes(runtime.types());
    RegisterContentPrefabs(runtime);
    runtime.prefabs().Define("PowerScreens",
                             ReadJson(ContentDir() / "config/powers.json")["PowerScreens"]);
    const std::vector<std::string> scenes = ShippedScenes();
    // The list position is the build index, so reordering build.json renumbers the scenes.
    for (size_t i = 0; i < scenes.size(); ++i)
        runtime.sceneManager().Register(static_cast<int>(i),
                                        (ContentDir() / "scenes" / scenes[i]).string());
    return scenes;
}

engine::GameObject* FindPath(engine::Scene& scene, const std::string& path) {
    // Without a slash, substr(0, npos) keeps the whole path, so "Root" returns the root itself.
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (engine::GameObject* root : scene.roots()) {
        if (root->name() != rootName) continue;
        if (slash == std::string::npos) return root;
        engine::Transform* t = root->transform().Find(path.substr(slash + 1));
        // The first root with this name decides; later namesakes are not tried.
        return t ? &t->gameObject() : nullptr;
    }
    return nullptr;
}

engine::GameObject& GetPath(engine::Scene& scene, const std::string& path) {
    engine::GameObject* go = FindPath(scene, path);
    if (!go) throw std::runtime_error("no object " + path);
    return *go;
}

void RunFor(engine::Runtime& runtime, float seconds) {
    // 120 frames a second, the headless frame time.
    const int frames = static_cast<int>(seconds * 120.0f + 0.5f);
    // Adding 0.5 rounds to the nearest frame: 0.99 s gives 119.3, cut to 119. Zero or negative
    // time runs none.
    for (int i = 0; i < frames; ++i) runtime.Tick();
}

engine::RuntimeOptions DataDirOptions(const fs::path& dir) {
    // An existing directory is no error here.
    fs::create_directories(dir);
    engine::RuntimeOptions o;
    o.dataDirectory = dir;
    return o;
}

}  // namespace testsupport
