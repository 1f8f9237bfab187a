/*
 * Builds enemies piece by piece in code, in place of a prefab, inside a small level with a camera
 * and the managers. Each enemy hangs under a wave point, and its controller is wired by hand to
 * the parts created around it; EnemyParts hands the same parts to the test. AddEnemy makes the
 * simple one-bone version, AddRagdollEnemy the jointed one with lists per body part. Points and
 * enemies come first, then Begin runs the first frame and starts the game, and RunFor or RunUntil
 * moves time on.
 */
#include "tests/support/EnemyTestRig.h"

namespace enemytest {

engine::RuntimeOptions HeadlessOptions(const std::filesystem::path& dataDir) {
    engine::RuntimeOptions o;
    o.headless = true;
    o.dataDirectory = dataDir;
    return o;
}

// The header's declaration order matters here: dataDir exists before the runtime that uses its
// path, and the runtime before the scene reference taken from it.
EnemyLevel::EnemyLevel() : runtime(HeadlessOptions(dataDir.path)), scene(runtime.activeScene()) {
    runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    engine::GameObject& cam = scene.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    camera = &cam.transform();

    engine::GameObject& managers = scene.CreateGameObject("Managers");
    game = &managers.AddComponent<GameManager>();
    controls = &managers.AddComponent<PlayerControls>();
    powers = &managers.AddComponent<PowerUpgradeManager>();
    slowMotion = &managers.AddComponent<SlowMotionManager>();
    ui = &managers.AddComponent<UIManager>();

    engine::GameObject& confetti = scene.CreateGameObject("Confetti");
    // Starts switched off, so a test can tell when it has been turned on.
    confetti.SetActive(false);
    controls->NoFinishVersionConfetti = &confetti;

    engine::GameObject& waves = scene.CreateGameObject("Waves");
    wave = &waves.AddComponent<EnemyWaveController>();
}

engine::Transform& EnemyLevel::AddPoint() {
    return scene
        .CreateGameObject("Point" + std::to_string(wave->transform().childCount()),
                          &wave->transform())
        .transform();
}

EnemyParts EnemyLevel::AddEnemy(engine::Transform& point, engine::Vector3 position, Kind kind,
                                float speed, float startMoveDelay) {
    // pelvis stays null in the result, because this rig has only the hips bone.
    EnemyParts p;
    engine::GameObject& root = scene.CreateGameObject("Enemy", &point);
    // A world position, so where the wave point stands does not shift the enemy.
    root.transform().SetPosition(position);
    p.enemy = &root.AddComponent<EnemyController>();
    p.health = &root.AddComponent<HealthBarHandler>();
    p.animator = &root.AddComponent<engine::Animator>();
    auto& props = root.AddComponent<PropActivator>();
    root.AddComponent<engine::AudioSource>().playOnAwake = false;
    auto& voice = root.AddComponent<EnemySound>();

    engine::GameObject& body = scene.CreateGameObject("Body", &root.transform());
    body.transform().SetLocalPosition({0, 0, 0});
    body.AddComponent<engine::BoxCollider>();
    // Kinematic, so gravity and contacts leave the walking body alone and only code moves it.
    body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    p.body = &body.transform();

    engine::GameObject& rig = scene.CreateGameObject("Ragdoll", &root.transform());
    rig.transform().SetLocalPosition({0, 1, 0});
    engine::GameObject& hips = scene.CreateGameObject("Hips", &rig.transform());
    hips.AddComponent<engine::BoxCollider>();
    hips.AddComponent<engine::Rigidbody>();
    auto& bones = rig.AddComponent<EnemyRealBoneRefs>();
    bones.realBodyPuppetChildTrans.emplace_back(&hips.transform());
    // Added after the hips body and the bone list, so both are in place when the controller
    // starts.
    p.ragdoll = &rig.AddComponent<engine::RagdollController>();

    engine::GameObject& faceRoot = scene.CreateGameObject("Faces", &root.transform());
    p.faces = &faceRoot.AddComponent<EnemyFaceManager>();
    for (int i = 0; i < 7; ++i)
        p.faces->Faces.emplace_back(
            &scene.CreateGameObject("Face" + std::to_string(i), &faceRoot.transform()));

    // The attachment points hang from the hips, the only bone, so whatever is attached there moves
    // with the ragdoll.
    for (int i = 0; i < 9; ++i)
        props.propRefs.emplace_back(
            &scene.CreateGameObject("Prop" + std::to_string(i), &hips.transform()).transform());

    engine::GameObject& cut = scene.CreateGameObject("Cuts", &root.transform());
    p.enemy->enemyCutHandler = &cut.AddComponent<CutEnemyHandler>();

    // All references are set before the next frame, so the controller's first frame already finds
    // its parts. enemyRbTrans is the Body child and not the root, which makes p.body the transform
    // to watch for movement.
    p.enemy->enemyBehaviorType = kind;
    p.enemy->enemySpeed = speed;
    p.enemy->startMoveDelay = startMoveDelay;
    p.enemy->enemyRbTrans = p.body;
    p.enemy->ragdollController = p.ragdoll;
    p.enemy->enemyAnimator = p.animator;
    p.enemy->healthHandler = p.health;
    p.enemy->enemySound = &voice;
    return p;
}

EnemyParts EnemyLevel::AddRagdollEnemy(engine::Transform& point, engine::Vector3 position,
                                       Kind kind, float speed, float startMoveDelay) {
    using engine::GameObject;
    using engine::Vector3;
    EnemyParts p;
    GameObject& root = scene.CreateGameObject("Enemy", &point);
    root.transform().SetPosition(position);
    EnemyController& e = root.AddComponent<EnemyController>();
    p.enemy = &e;
    p.health = &root.AddComponent<HealthBarHandler>();
    p.animator = &root.AddComponent<engine::Animator>();
    auto& props = root.AddComponent<PropActivator>();
    root.AddComponent<engine::AudioSource>().playOnAwake = false;
    auto& voice = root.AddComponent<EnemySound>();
    // One name in each list, so whichever way an entry is picked, the result is known.
    voice.laughSounds = {"laugh"};
    voice.stabHurtSounds = {"stab"};
    voice.chokeSound = "choke";
    // Six default entries make indexes 0 to 5 valid without giving them an effect.
    root.AddComponent<FireParticleHandler>().particleRefs.resize(6);

    GameObject& body = scene.CreateGameObject("Body", &root.transform());
    // Unlike the body in AddEnemy this one has no collider; the boxes of this enemy sit on the
    // ragdoll bones.
    body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    p.body = &body.transform();

    // parent is an index into the bones table, with -1 for none. local is the offset from the
    // Ragdoll object, not from the parent bone, since the bones are created as siblings: the
    // head's 1.75 is its height in the rig, not its distance above the chest.
    struct Bone {
        const char* name;
        int parent;
        Vector3 local;
        Vector3 size;
    };
    // Index 0-5 are the body parts (head, spine, arms, legs); 6 is the pelvis.
    const Bone bones[] = {
        {"head", 1, {0, 1.75f, 0}, {0.2f, 0.2f, 0.2f}},
        {"chest", 6, {0, 1.35f, 0}, {0.35f, 0.35f, 0.2f}},
        {"arm_l", 1, {-0.3f, 1.3f, 0}, {0.1f, 0.5f, 0.1f}},
        {"arm_r", 1, {0.3f, 1.3f, 0}, {0.1f, 0.5f, 0.1f}},
        {"leg_l", 6, {-0.1f, 0.45f, 0}, {0.12f, 0.8f, 0.12f}},
        {"leg_r", 6, {0.1f, 0.45f, 0}, {0.12f, 0.8f, 0.12f}},
        {"pelvis", -1, {0, 1, 0}, {0.3f, 0.2f, 0.2f}},
    };
    GameObject& rig = scene.CreateGameObject("Ragdoll", &root.transform());
    auto& real = rig.AddComponent<EnemyRealBoneRefs>();
    // Indexed like the bones table, whatever the order of creation.
    std::vector<engine::Rigidbody*> rbs(7, nullptr);
    std::vector<engine::BoxCollider*> cols(7, nullptr);
    // Parents come before their children, because each joint takes the parent's entry in rbs and
    // that is null until the bone exists: the pelvis (6) first, then the chest (1) that hangs from
    // it, then the head and arms that hang from the chest.
    for (int i : {6, 1, 0, 2, 3, 4, 5}) {
        GameObject& bone = scene.CreateGameObject(bones[i].name, &rig.transform());
        bone.transform().SetLocalPosition(bones[i].local);
        cols[i] = &bone.AddComponent<engine::BoxCollider>();
        cols[i]->SetSize(bones[i].size);
        rbs[i] = &bone.AddComponent<engine::Rigidbody>();
        // The pelvis has no parent and so gets no joint; it is the free root of the chain.
        if (bones[i].parent >= 0)
            bone.AddComponent<engine::CharacterJoint>().connectedBody = rbs[bones[i].parent];
        // This list follows the order of creation, not the part numbers: entry 0 is the pelvis
        // here, while entry 0 of puppetBones is the head.
        real.realBodyPuppetChildTrans.emplace_back(&bone.transform());
    }
    p.ragdoll = &rig.AddComponent<engine::RagdollController>();
    p.pelvis = rbs[6];

    GameObject& holds = scene.CreateGameObject("HoldPoints", &root.transform());
    GameObject& effects = scene.CreateGameObject("Effects", &root.transform());
    // Makes a switched-off kinematic body joined to a bone. Once active, it holds the bone
    // wherever the handle is moved. Needs the bone to be in its final place already, since the
    // handle copies its world position.
    auto grabHandle = [&](const std::string& name, engine::Rigidbody& bone) -> engine::Transform& {
        GameObject& handle = scene.CreateGameObject(name, &holds.transform());
        handle.transform().SetPosition(bone.transform().position());
        auto& rb = handle.AddComponent<engine::Rigidbody>();
        rb.SetIsKinematic(true);
        rb.SetUseGravity(false);
        // The handle already stands at the bone when the joint is added, so the joint has no
        // offset between the two to preserve.
        handle.AddComponent<engine::FixedJoint>().connectedBody = &bone;
        handle.SetActive(false);
        return handle.transform();
    };
    // Switches off the object itself and leaves its parent alone, so activating that one object is
    // enough to show it under an active parent.
    auto off = [&](const std::string& name, engine::Transform& parent) -> GameObject& {
        GameObject& go = scene.CreateGameObject(name, &parent);
        go.SetActive(false);
        return go;
    };
    // Every list below grows by one entry per pass, so index n means the same body part in all of
    // them. The pelvis is bone 6 and stays out of these lists; adding a part to only some of them
    // would shift the rest.
    for (int part = 0; part < 6; ++part) {
        engine::Transform& bone = rbs[part]->transform();
        std::string n = std::to_string(part);
        e.puppetBones.emplace_back(rbs[part]);
        e.ragollBodyPartForHold.emplace_back(&bone);
        e.holdPoints.emplace_back(&grabHandle("Hold" + n, *rbs[part]));
        // Each part has a group of colliders; here the group holds just the bone's own box.
        e.partCollidersForHoldControl.push_back({{engine::Ref<engine::Collider>(cols[part])}});
        GameObject& pinHolder = scene.CreateGameObject("Pins" + n, &bone);
        // The holder stays active and only its three pins are off, so pins can be shown one at a
        // time.
        auto& pins = pinHolder.AddComponent<PinRefs>();
        for (int k = 0; k < 3; ++k)
            pins.pins.emplace_back(&off("Pin" + std::to_string(k), pinHolder.transform()));
        e.pinRefs.emplace_back(&pins);
        e.boneCutBloodParticles.emplace_back(&off("Blood" + n, bone));
        e.tapHitMarkForArmourEnemy.emplace_back(&off("Marker" + n, bone));
    }
    // Pelvis first, then chest.
    e.spineRbsForKnucklesAttack = {rbs[6], rbs[1]};
    e.chestTrans = &rbs[1]->transform();
    // A second handle on the chest, separate from Hold1 in holdPoints, which belongs to the same
    // bone as body part 1.
    e.chestHoldPoint = &grabHandle("HoldChest", *rbs[1]);
    e.HoldHeadParticle = &off("HoldHeadParticle", rbs[0]->transform());
    e.chokeRedEffect = &off("ChokeRedEffect", rbs[0]->transform());
    e.KnuckleParticle = &off("KnuckleParticle", effects.transform());
    // A world position, 5 above the enemy and 0.5 nearer on z: an enemy at (0, 0, 10) has it at
    // (0, 5, 9.5) until something moves it.
    e.KnuckleParticle->transform().SetPosition(position + Vector3{0, 5, -0.5f});
    e.knifeAttackParticle = &off("KnifeAttackParticle", effects.transform());
    e.hammerParticleEffect = &off("HammerParticleEffect", effects.transform());

    // The board and each emoji are switched off separately, so an emoji is visible only when both
    // it and the board are on. The same board serves as armourCanvas.
    GameObject& board = off("ArmourBoard", body.transform());
    e.randomEmoji = &board.AddComponent<RandomEmoji>();
    for (int k = 0; k < 3; ++k)
        e.randomEmoji->Emojis.emplace_back(&off("Emoji" + std::to_string(k), board.transform()));
    e.armourCanvas = &board;

    GameObject& faceRoot = scene.CreateGameObject("Faces", &root.transform());
    p.faces = &faceRoot.AddComponent<EnemyFaceManager>();
    for (int i = 0; i < 7; ++i)
        p.faces->Faces.emplace_back(
            &scene.CreateGameObject("Face" + std::to_string(i), &faceRoot.transform()));
    // Attachment points 0 and 1 go on the pelvis, 2 to 8 on the chest, so the index decides which
    // bone an attached object follows.
    for (int i = 0; i < 9; ++i)
        props.propRefs.emplace_back(
            &scene.CreateGameObject("Prop" + std::to_string(i), &rbs[i < 2 ? 6 : 1]->transform())
                 .transform());
    GameObject& cut = scene.CreateGameObject("Cuts", &root.transform());
    e.enemyCutHandler = &cut.AddComponent<CutEnemyHandler>();

    // The same wiring as in AddEnemy; a reference the controller gains has to be set in both
    // builders.
    e.enemyBehaviorType = kind;
    e.enemySpeed = speed;
    e.startMoveDelay = startMoveDelay;
    e.enemyRbTrans = p.body;
    e.ragdollController = p.ragdoll;
    e.enemyAnimator = p.animator;
    e.healthHandler = p.health;
    e.enemySound = &voice;
    return p;
}

void EnemyLevel::AddGround() {
    engine::GameObject& ground = scene.CreateGameObject("Ground");
    ground.SetTag("Ground");
    // Centred at z = 20 with a depth of 60, the floor runs from z = -10 to 50 and from x = -20 to
    // 20, with its upper face at y = 0.
    ground.transform().SetPosition({0, -0.5f, 20});
    ground.AddComponent<engine::BoxCollider>().SetSize({40, 1, 60});
}

void EnemyLevel::Begin() {
    runtime.Tick();
    // Follows the tick so that the components' first frame cannot put another state in its place.
    game->gameState = GameManager::GameState::Running;
}

void EnemyLevel::RunFor(double seconds) {
    // Counts game time, not frames: at half time scale the same seconds take twice as many ticks.
    // The time scale must stay above zero for the end to be reached.
    double end = runtime.time().time() + seconds;
    while (runtime.time().time() < end - 1e-9) runtime.Tick();
}

bool EnemyLevel::gameOver() const {
    return game->gameState == GameManager::GameState::GameOver;
}

int EnemyLevel::AnimNumber(const EnemyParts& p) const {
    return p.animator->GetInteger("AnimNumber");
}

int EnemyLevel::medium() {
    return runtime.system<engine::Haptics>().Count(engine::Haptics::Strength::Medium);
}

}  // namespace enemytest
