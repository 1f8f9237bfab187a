/*
 * Plays the shipped first level on a data directory of its own. Start replaces the whole runtime
 * but keeps the directory, so saved data carries over, while Reload rebuilds the scene inside the
 * same runtime. The text, visibility and tap helpers all resolve their object through Find, which
 * throws when the path leads nowhere.
 */
#include "tests/support/MetaWorld.h"

namespace metatest {

MetaWorld::MetaWorld(uint64_t seed) : seed_(seed) {
    fs::create_directories(dataDir);
    Start();
}

MetaWorld::~MetaWorld() {
    // The runtime goes first so that it is no longer using the directory when that is deleted. The
    // error code keeps a failed delete from throwing out of the destructor.
    runtime.reset();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}

void MetaWorld::Start() {
    runtime.reset();
    engine::RuntimeOptions o;
    o.dataDirectory = dataDir;
    o.headless = true;
    o.seed = seed_;
    runtime = std::make_unique<engine::Runtime>(o);
    runtime->log().SetEchoLevel(engine::Log::Level::Silent);
    // Rewarded ads are watched to the end at once, so ad rewards can be played through.
    auto ads = std::make_unique<servicestest::FakeAdMediation>();
    ads->finishAtOnce = true;
    runtime->system<engine::PlatformServices>().SetAds(std::move(ads));
    runtime->persistentScene().CreateGameObject("AdsManager").AddComponent<AdsManager>();
    testsupport::UseShippedContent(*runtime);
    Reload();
}

void MetaWorld::Reload() {
    runtime->LoadSceneNow(kLevel);
    runtime->Tick();
}

void MetaWorld::Run(float seconds) {
    const int frames = static_cast<int>(seconds / engine::Runtime::kHeadlessFrameTime + 0.5f);
    for (int i = 0; i < frames; ++i) runtime->Tick();
}

engine::PlayerPrefs& MetaWorld::prefs() {
    return runtime->system<engine::PlayerPrefs>();
}

GameManager& MetaWorld::gm() {
    return *GameManager::instance;
}

engine::GameObject& MetaWorld::Find(const std::string& path) {
    // The search starts after the leading slash: "/UI/Shop" gives root "UI" and rest "Shop", while
    // "/UI" finds no second slash and returns the root itself.
    const auto slash = path.find('/', 1);
    const std::string root = path.substr(1, slash - 1);
    for (engine::GameObject* go : runtime->activeScene().roots()) {
        if (go->name() != root) continue;
        if (slash == std::string::npos) return *go;
        if (engine::Transform* t = go->transform().Find(path.substr(slash + 1)))
            return t->gameObject();
    }
    throw std::runtime_error("no object " + path);
}

bool MetaWorld::Shown(const std::string& path) {
    return Find(path).activeInHierarchy();
}

std::string MetaWorld::TextOf(const std::string& path) {
    return Find(path).GetComponent<engine::Text>()->text;
}

bool MetaWorld::Pressable(const std::string& path) {
    engine::GameObject& go = Find(path);
    auto* b = go.GetComponent<engine::Button>();
    return b && go.activeInHierarchy() && b->IsInteractable();
}

bool MetaWorld::Tap(const std::string& path) {
    if (!Pressable(path)) return false;
    Find(path).GetComponent<engine::Button>()->Press();
    // One frame runs so that work the press left for the next update is done before the caller
    // checks.
    runtime->Tick();
    return true;
}

}  // namespace metatest
