/*
 * Builds the level in the constructor, fills it with enemies and tagged volumes, steps the frames
 * and then counts the effects, sounds and haptics that resulted. Enemies come from the registered
 * "Enemy" prefab, and the Enemy struct only points into the live rig, so it is usable as long as
 * that rig exists. A test places its enemies and volumes, calls Begin once to start the components
 * and the game, moves time on with RunFor and reads the counters last.
 */
#include "tests/support/ContactLevel.h"

namespace contacttest {

engine::RuntimeOptions HeadlessOptions(const std::filesystem::path& dataDir) {
    engine::RuntimeOptions o;
    o.headless = true;
    o.dataDirectory = dataDir;
    return o;
}

engine::GameObject& Enemy::root() const {
    return controller->gameObject();
}

const std::vector<engine::Ref<engine::Transform>>& Enemy::bones() const {
    return controller->enemyRealBoneRefs->realBodyPuppetChildTrans;
}

// Throws instead of returning null, so a misspelt bone name stops the test with that name in the
// message.
engine::Transform& Enemy::bone(const std::string& name) const {
    for (auto& b : bones())
        if (b->gameObject().name() == name) return *b;
    throw std::runtime_error("no bone " + name);
}

void Enemy::Throw(const engine::Vector3& v) const {
    // The body goes limp before the velocities are set, so the switch cannot overwrite them. Bones
    // without a rigidbody are passed over.
    controller->MakeEnemyRagdoll();
    for (auto& b : bones())
        if (auto* rb = b->gameObject().GetComponent<engine::Rigidbody>()) rb->SetVelocity(v);
}

// Members are built in the order the header declares them: the runtime needs dataDir.path, and
// scene refers into the runtime. Destruction runs backwards, so the runtime is gone before its
// directory.
ContactLevel::ContactLevel()
    : runtime(HeadlessOptions(dataDir.path)), scene(runtime.activeScene()) {
    runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    // Types and prefabs must be registered before Spawn can instantiate "Enemy" by name.
    RegisterGameTypes(runtime.types());
    RegisterModuleTypes(runtime.types());
    RegisterContentPrefabs(runtime);

    engine::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({0, 1.5f, -8});
    camera = &cam.transform();

    engine::GameObject& managers = scene.CreateGameObject("Managers");
    game = &managers.AddComponent<GameManager>();
    managers.AddComponent<PlayerControls>();
    managers.AddComponent<PowerUpgradeManager>();
    slowMotion = &managers.AddComponent<SlowMotionManager>();
    ui = &managers.AddComponent<UIManager>();
    scene.CreateGameObject("Waves").AddComponent<EnemyWaveController>();

    auto& library = runtime.system<engine::AudioLibrary>();
    // Short stand-alone clips of 480 samples, 10 ms at 48000 Hz. Their names must match the ones
    // given to SoundManager below, and Played looks them up by the same names.
    for (const char* clip : {"groundTouch", "waterSplash", "tntExplosion", "headExplode"})
        library.Add(
            std::make_shared<engine::AudioClip>(clip, 48000, std::vector<float>(480, 0.2f)));
    engine::GameObject& sounds = scene.CreateGameObject("Sound");
    sounds.AddComponent<engine::AudioSource>().playOnAwake = false;
    auto& sm = sounds.AddComponent<SoundManager>();
    sm.groundTouchSounds = {"groundTouch"};
    sm.waterSplashSound = "waterSplash";
    sm.TNTExplosionSound = "tntExplosion";
    sm.headExplodeSound = "headExplode";

    // Effect templates live under a hidden holder; the copies land at the top of the scene.
    engine::GameObject& templates = scene.CreateGameObject("EffectTemplates");
    // Only the holder is switched off. The templates stay active themselves, so a copy placed at
    // the top of the scene is not hidden along with them.
    templates.SetActive(false);
    auto& particles = managers.AddComponent<ParticleManager>();
    particles.groundHitParticle = &scene.CreateGameObject("GroundHit", &templates.transform());
    particles.GemParticle = &scene.CreateGameObject("GemHit", &templates.transform());
    particles.groundSoftDust = &scene.CreateGameObject("SoftDust", &templates.transform());
    particles.TNTExplosion = &scene.CreateGameObject("TNTExplosion", &templates.transform());
    particles.TNTExplosion1 = &scene.CreateGameObject("TNTExplosion1", &templates.transform());

    engine::GameObject& ground = scene.CreateGameObject("Ground");
    ground.SetTag("Ground");
    ground.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
    // The slab is 1 high and centred at -0.5, which puts its upper face at y = 0.
    ground.transform().SetPosition({0, -0.5f, 0});
}

Enemy ContactLevel::Spawn(const engine::Vector3& at, PropActivator::RightHandProp weapon) {
    engine::GameObject& root = runtime.prefabs().Instantiate("Enemy", scene);
    root.transform().SetPosition(at);
    Enemy e;
    e.controller = root.GetComponent<EnemyController>();
    e.health = root.GetComponent<HealthBarHandler>();
    e.props = root.GetComponent<PropActivator>();
    e.ragdoll = e.controller->ragdollController.get();
    // Set right after the rig is created, before another frame runs.
    e.props->rightHandProp = weapon;
    return e;
}

void ContactLevel::Begin() {
    runtime.Tick();
    // Set after the tick, so nothing the components do in their first frame can replace it.
    game->gameState = GameManager::GameState::Running;
}

void ContactLevel::RunFor(double seconds) {
    // Measured in game time, so slow motion takes more ticks for the same seconds. The loop's
    // small tolerance prevents an extra frame when the summed time ends a rounding error short of
    // the target.
    double end = runtime.time().time() + seconds;
    while (runtime.time().time() < end - 1e-9) runtime.Tick();
}

// Looks at scene roots only, which leaves out the templates under their holder. A name counts if
// it starts with templateName, unless a "1" follows: asking for "TNTExplosion" skips copies of
// "TNTExplosion1".
int ContactLevel::Spawned(const std::string& templateName) const {
    int n = 0;
    for (engine::GameObject* go : scene.roots())
        if (go->name().rfind(templateName, 0) == 0 && go->name().rfind(templateName + "1", 0) != 0)
            ++n;
    return n;
}

int ContactLevel::Played(const std::string& clip) {
    int n = 0;
    for (const auto& p : runtime.system<engine::AudioSystem>().nullDevice()->plays())
        if (p.clip == clip) ++n;
    return n;
}

int ContactLevel::haptics(engine::Haptics::Strength s) {
    return runtime.system<engine::Haptics>().Count(s);
}
engine::GameObject& ContactLevel::Volume(const std::string& tag, const engine::Vector3& at,
                                         const engine::Vector3& size, bool trigger) {
    // Gets a collider but no rigidbody, so nothing in the simulation moves it; at is the centre of
    // the box.
    engine::GameObject& go = scene.CreateGameObject(tag + "Volume");
    go.SetTag(tag);
    go.transform().SetPosition(at);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return go;
}

}  // namespace contacttest
