#include "game/rigs/EnemyPrefab.h"

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RagdollController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/enemies/CutEnemyBodyBonesRef.h"
#include "game/enemies/CutEnemyHandler.h"
#include "game/enemies/HitFlash.h"
#include "game/enemies/EnemyBodyCollision.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyFaceManager.h"
#include "game/enemies/EnemyRealBoneRefs.h"
#include "game/enemies/EnemySound.h"
#include "game/enemies/HealthBarHandler.h"
#include "game/enemies/RandomEmoji.h"
#include "game/modules/AcidCollision.h"
#include "game/modules/BeeReferences.h"
#include "game/modules/FireParticleHandler.h"
#include "game/player/PinRefs.h"
#include "game/player/PropActivator.h"
#include "game/player/RightHandWeaponActivator.h"
#include "game/rigs/ContentMaterials.h"
#include "game/rigs/HumanoidBuilder.h"
#include "game/rigs/RigDescription.h"
#include "game/rigs/RigEffects.h"
#include "game/rigs/RigLayers.h"

using engine::GameObject;
using engine::Object;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr int kPinsPerPart = 3;

// A flat world-space board: a dark panel with an optional line of text.
GameObject& Board(HumanoidBuilder& b, const std::string& name, Transform& parent, const Vector3& at,
                  engine::Vector2 size, const std::string& text, float scale = 0.005f) {
    GameObject& board = b.Child(name, parent, at);
    board.SetLayer(RigLayers::kUi);
    board.transform().SetLocalScale(Vector3(scale));
    // A canvas reads from behind its +z, and the enemy's +z faces the camera.
    board.transform().SetLocalEulerAngles({0, 180, 0});
    auto& rect = board.AddComponent<engine::RectTransform>();
    rect.sizeDelta = size;
    auto& canvas = board.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::Canvas::RenderMode::WorldSpace;
    auto& bg = board.AddComponent<engine::Image>();
    bg.color = engine::Color(0.08f, 0.08f, 0.1f, 0.85f);
    bg.raycastTarget = false;
    if (!text.empty()) {
        GameObject& label = b.Child("Text", board.transform());
        label.SetLayer(RigLayers::kUi);
        auto& lr = label.AddComponent<engine::RectTransform>();
        lr.anchorMin = {0, 0};
        lr.anchorMax = {1, 1};
        lr.sizeDelta = {0, 0};
        auto& t = label.AddComponent<engine::Text>();
        t.text = text;
        t.fontSize = 48;
        t.alignment = engine::TextAnchor::MiddleCenter;
        t.color = engine::Color::White();
        t.resizeTextForBestFit = true;
        t.resizeTextMaxSize = 48;
        t.resizeTextMinSize = 20;
        t.raycastTarget = false;
    }
    return board;
}

GameObject& UiChild(HumanoidBuilder& b, const std::string& name, Transform& parent, engine::Vector2 anchorMin,
                    engine::Vector2 anchorMax, engine::Vector2 sizeDelta, engine::Vector2 position) {
    GameObject& go = b.Child(name, parent);
    go.SetLayer(RigLayers::kUi);
    auto& r = go.AddComponent<engine::RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.sizeDelta = sizeDelta;
    r.SetAnchoredPosition(position);
    return go;
}

// Throw impulses per body that give each half about the wanted speed, whatever its mass.
struct Throw {
    Vector3 force{0.0f};
    float torque = 0, back = 0;
};
// side: the world x a severed limb flies out to (0 for a head or body piece).
Throw ThrowFor(const RigDescription& rig, const std::vector<bool>& members, bool severed, float side = 0) {
    float mass = 0;
    int count = 0;
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i]) mass += rig.ragdoll[i].mass, ++count;
    if (count == 0) return {};
    float perBody = mass / count;
    // A severed piece flies up and away from the camera with a spin; a limb also flies out to
    // its own side, or straight up it would only hit the body it came off. The rest of the
    // body slumps backwards.
    if (severed) return {Vector3(3.0f * side, 4.0f, 0) * perBody, 0.6f * perBody, -2.0f * perBody};
    return {Vector3(0, 0.6f, 0) * perBody, 0.1f * perBody, -1.2f * perBody};
}

void AddBoneContacts(GameObject& bone, EnemyController& controller, HumanoidBuilder& b,
                     const RigDescription::RagdollBone& desc) {
    bone.AddComponent<EnemyBodyCollision>().enemyController = &controller;
    // Acid and lava: an overlay on the bone and two effects, hidden until the bone burns.
    GameObject& overlay = b.Child("BurnOverlay", bone.transform());
    auto& mr = overlay.AddComponent<engine::MeshRenderer>();
    engine::MeshShape shape = HumanoidBuilder::BoneShape(desc);
    mr.mesh = shape.mesh;
    mr.size = shape.size * 1.08f;
    mr.offset = shape.offset;
    mr.SetSharedMaterial(engine::MaterialRef(b.rig().materials.acid));
    overlay.SetActive(false);
    GameObject& acid = b.Child("AcidParticle", bone.transform(), desc.collider.center);
    RigEffects::AddLoop(acid, engine::Color(0.5f, 1, 0.2f, 1), 20, 0.8f, 0.08f, 0.6f, -0.3f, 30);
    acid.SetActive(false);
    GameObject& lava = b.Child("LavaParticle", bone.transform(), desc.collider.center);
    RigEffects::AddLoop(lava, engine::Color(1, 0.4f, 0.05f, 1), 20, 1.0f, 0.09f, 0.6f, -0.4f, 30);
    lava.SetActive(false);
    auto& burn = bone.AddComponent<AcidCollision>();
    burn.meshRenderer = &mr;
    burn.acidParticle = &acid;
    burn.lavaParticle = &lava;
    burn.acidMat = engine::MaterialRef(b.rig().materials.acid);
    burn.lavaMat = engine::MaterialRef(b.rig().materials.lava);
    burn.enemyController = &controller;
}

// A hidden bee sitting on a bone, shown when a bee stings there.
GameObject& BeeSpot(HumanoidBuilder& b, Transform& bone, const Vector3& at) {
    static const std::vector<RigDescription::Shape> bee = {
        {{engine::PrimitiveType::Sphere, {0.06f, 0.05f, 0.08f}, {0, 0, 0}, {0, 0, 0}, 0}, "Yellow"},
        {{engine::PrimitiveType::Box, {0.061f, 0.012f, 0.02f}, {0, 0, 0.005f}, {0, 0, 0}, 0}, "Black"},
        {{engine::PrimitiveType::Box, {0.07f, 0.005f, 0.03f}, {0, 0.03f, 0}, {0, 0, 20}, 0}, "White"},
    };
    GameObject& spot = b.Shapes("BeeSpot", bone, bee);
    spot.transform().SetLocalPosition(at);
    spot.SetActive(false);
    return spot;
}

GameObject& Pin(HumanoidBuilder& b, Transform& parent, int k) {
    static const std::vector<RigDescription::Shape> pin = {
        {{engine::PrimitiveType::Cylinder, {0.012f, 0.16f, 0.012f}, {0, 0, 0.04f}, {90, 0, 0}, 0}, "Steel"},
        {{engine::PrimitiveType::Sphere, {0.04f, 0.04f, 0.04f}, {0, 0, 0.12f}, {0, 0, 0}, 0}, "Red"},
    };
    GameObject& p = b.Shapes("Pin" + std::to_string(k), parent, pin);
    // Spread over the front of the part, each at its own angle.
    p.transform().SetLocalPosition({(k - 1) * 0.04f, (k - 1) * -0.05f, 0.05f});
    p.transform().SetLocalEulerAngles({(k - 1) * 12.0f, (k - 1) * -15.0f, 0});
    p.SetActive(false);
    return p;
}

void BuildCutBodies(HumanoidBuilder& b, CutEnemyHandler& handler, const RigDescription& rig) {
    GameObject& handlerObject = handler.gameObject();
    for (size_t n = 0; n < rig.cuts.size(); ++n) {
        const auto& cut = rig.cuts[n];
        GameObject& body = b.Child(cut.name, handlerObject.transform());
        body.SetLayer(RigLayers::kEnemy);
        auto& refs = body.AddComponent<CutEnemyBodyBonesRef>();
        std::vector<engine::Ref<Transform>>* halfNodes[2] = {&refs.partOneChildTrans, &refs.partTwoChildTrans};
        std::vector<engine::Ref<engine::Rigidbody>>* halfBodies[2] = {&refs.partOneRbs, &refs.partTwoRbs};
        for (int half = 0; half < 2; ++half) {
            const std::vector<bool>& members = half == 0 ? cut.inPartOne : cut.inPartTwo;
            GameObject& part = b.Child(half == 0 ? "PartOne" : "PartTwo", body.transform());
            HumanoidBuilder::RagdollOptions o;
            o.members = &members;
            o.layer = RigLayers::kEnemy;
            o.tag = RigLayers::kEnemyTag;
            HumanoidBuilder::Bones bones = b.Ragdoll(part.transform(), o);
            for (size_t i = 0; i < bones.nodes.size(); ++i) {
                halfNodes[half]->emplace_back(bones.nodes[i]);
                if (bones.bodies[i]) {
                    // Cut halves are only ever limp: they sleep once settled, as a dead body does.
                    bones.bodies[i]->SetSleepThreshold(engine::RagdollController::kLimpSleepThreshold);
                    bones.bodies[i]->SetSleepBySurfaceSpeed(true);
                    halfBodies[half]->emplace_back(bones.bodies[i]);
                }
                // Props of a head cut are re-seated on the first child of each half-one bone.
                if (half == 0 && n == 0) b.Child("Seat", *bones.nodes[i]);
            }
            bool any = false;
            for (bool m : members) any = any || m;
            if (any) {
                auto& skin = b.Body(part, bones, {ContentMaterials::EnemyDeadLook(rig.skins[0].name),
                                                  rig.materials.skin, rig.materials.shoes});
                refs.skinnedMeshRenderer.emplace_back(&skin);
            }
        }
        if (n == 6) {
            // The head burst: a spray of blood where the head was.
            int chest = rig.RagdollIndex("spine_02");
            auto& spray = RigEffects::BloodBurst(handlerObject.scene(),
                                                 *(*halfNodes[1])[chest], "HeadBurst");
            spray.transform().SetLocalPosition({0, 0.45f, 0});
            auto* ps = spray.GetComponent<engine::ParticleSystem>();
            ps->bursts = {engine::ParticleSystem::Burst{0, 90}};
            ps->maxParticles = 90;
            ps->startSpeed = {2, 5};
            ps->stopAction = engine::ParticleSystem::StopAction::None;
        }
        // Half one is the severed piece of a head or spine cut, half two that of a limb cut.
        bool oneSevered = n <= 1, twoSevered = n >= 2 && n <= 5;
        // Enemies face the camera, so their left side is at +x.
        const float side = n == 2 || n == 4 ? 1.0f : n == 3 || n == 5 ? -1.0f : 0.0f;
        Throw one = ThrowFor(rig, cut.inPartOne, oneSevered), two = ThrowFor(rig, cut.inPartTwo, twoSevered, side);
        refs.partOneForceDirection = one.force;
        refs.partTwoForceDirection = two.force;
        refs.partOneTorqueXDirection = one.torque;
        refs.partTwoTorqueXDirection = two.torque;
        refs.partOneBackForce = one.back;
        refs.partTwoBackForce = two.back;
        body.SetActive(false);
        handler.cutEnemyBodyBonesRefs.emplace_back(&refs);
    }
}

// What the builders of one enemy share: the rig, the root's components and the objects later
// builders hang things on. Each builder adds one concern, in the order the tree is laid out.
struct EnemyParts {
    GameObject& root;
    const RigDescription& rig;
    HumanoidBuilder& b;
    EnemyController& controller;
    PropActivator& props;
    HealthBarHandler& health;
    EnemySound& sound;
    FireParticleHandler& fire;
    BeeReferences& bees;
    GameObject* body = nullptr;
    engine::Animator* animator = nullptr;
    std::map<std::string, Transform*> animated{};
    GameObject* lookAt = nullptr;
    engine::RagdollController* ragdoll = nullptr;
    EnemyRealBoneRefs* realBones = nullptr;
    HumanoidBuilder::Bones bones{};
    engine::SkinnedMeshRenderer* skin = nullptr;
    EnemyFaceManager* faceManager = nullptr;
    GameObject* holdRoot = nullptr;
    GameObject* templates = nullptr;
    CutEnemyHandler* cutHandler = nullptr;

    Transform& Bone(int ragdollIndex) const { return *bones.nodes[ragdollIndex]; }
    Transform& Head() const { return Bone(rig.RagdollIndex("head")); }
};

// The voice: its sound names come from the rig description.
void SetVoice(EnemyParts& p, engine::AudioSource& voice) {
    p.sound.sound = &voice;
    const RigDescription::EnemySounds& s = p.rig.enemySounds;
    p.sound.chokeSound = s.chokeSound;
    p.sound.thudSound = s.thudSound;
    p.sound.dieSound = s.dieSound;
    p.sound.screamSound = s.screamSound;
    p.sound.stabHurtSounds.assign(s.stabHurtSounds.begin(), s.stabHurtSounds.end());
    p.sound.holdSounds.assign(s.holdSounds.begin(), s.holdSounds.end());
    p.sound.laughSounds.assign(s.laughSounds.begin(), s.laughSounds.end());
}

// The walking root and the animated skeleton the ragdoll follows.
void BuildBody(EnemyParts& p) {
    GameObject& body = p.b.Child("Body", p.root.transform());
    body.SetLayer(RigLayers::kEnemy);
    auto& walker = body.AddComponent<engine::Rigidbody>();
    walker.SetIsKinematic(true);
    walker.SetUseGravity(false);
    GameObject& model = p.b.Child("Model", body.transform());
    auto& animator = model.AddComponent<engine::Animator>();
    animator.controller = "EnemyHumanoid";
    p.animated = p.b.Skeleton(model.transform());
    p.lookAt = &p.b.Child("LookAt", body.transform(), {0, 1.3f, 0});
    p.body = &body;
    p.animator = &animator;
}

// The ragdoll over the skeleton, the contacts of its bones and the attachment bones of the props.
void BuildRagdoll(EnemyParts& p) {
    GameObject& puppet = p.b.Child("Puppet", p.root.transform());
    puppet.SetLayer(RigLayers::kEnemy);
    HumanoidBuilder::RagdollOptions ro;
    ro.layer = RigLayers::kEnemy;
    ro.tag = RigLayers::kEnemyTag;
    p.bones = p.b.Ragdoll(puppet.transform(), ro);
    auto& ragdoll = puppet.AddComponent<engine::RagdollController>();
    auto& realBones = puppet.AddComponent<EnemyRealBoneRefs>();
    for (size_t i = 0; i < p.bones.nodes.size(); ++i) {
        ragdoll.bones.emplace_back(p.bones.bodies[i]);
        ragdoll.targets.emplace_back(p.animated.at(p.rig.ragdoll[i].bone));
        realBones.realBodyPuppetChildTrans.emplace_back(p.bones.nodes[i]);
        AddBoneContacts(p.bones.nodes[i]->gameObject(), p.controller, p.b, p.rig.ragdoll[i]);
    }
    std::vector<Transform*> attachments = p.b.Attachments(p.bones);
    attachments[7]->gameObject().SetTag(RigLayers::kRightHandTag);
    attachments[7]->gameObject().AddComponent<RightHandWeaponActivator>();
    for (Transform* t : attachments) p.props.propRefs.emplace_back(t);
    p.ragdoll = &ragdoll;
    p.realBones = &realBones;
}

// The body drawn over the ragdoll bones, and the looks PropActivator dresses it with.
void BuildSkin(EnemyParts& p) {
    const RigDescription& rig = p.rig;
    GameObject& skinObject = p.b.Child("Skin", p.root.transform());
    auto& skin = p.b.Body(skinObject, p.bones, {ContentMaterials::EnemyLook(rig.skins[EnemyPrefab::kDefaultLook].name),
                                                rig.materials.skin, rig.materials.shoes});
    for (const auto& look : rig.skins) {
        p.props.enemySkinMaterials.emplace_back(ContentMaterials::EnemyLook(look.name));
        p.props.enemySkinDeadMaterials.emplace_back(ContentMaterials::EnemyDeadLook(look.name));
    }
    p.props.enemySkinnedMeshRenderer = &skin;
    p.fire.skinMesh = &skin;
    p.fire.healthBar = &p.health;
    p.fire.enemyController = &p.controller;
    p.skin = &skin;
}

// Faces on the head: exactly one shows at a time.
void BuildFaces(EnemyParts& p) {
    GameObject& faces = p.b.Child("Faces", p.Head());
    auto& faceManager = faces.AddComponent<EnemyFaceManager>();
    for (size_t f = 0; f < p.rig.faces.size(); ++f) {
        GameObject& face = p.b.Shapes("Face" + std::to_string(f) + "_" + p.rig.faces[f].name, faces.transform(),
                                      p.rig.faces[f].shapes);
        face.SetActive(f == 0);
        faceManager.Faces.emplace_back(&face);
    }
    p.faceManager = &faceManager;
}

// The pins of the pin power, three per body part, hidden until they strike.
void BuildPins(EnemyParts& p) {
    for (int part = 0; part < 6; ++part) {
        const auto& desc = p.rig.Part(part);
        GameObject& pins = p.b.Child("Pins", p.Bone(desc.main), p.rig.ragdoll[desc.main].collider.center);
        auto& pinRefs = pins.AddComponent<PinRefs>();
        for (int k = 0; k < kPinsPerPart; ++k) pinRefs.pins.emplace_back(&Pin(p.b, pins.transform(), k));
        p.controller.pinRefs.emplace_back(&pinRefs);
        p.controller.puppetBones.emplace_back(p.bones.bodies[desc.main]);
    }
}

// A kinematic grab handle jointed to a bone, switched off until a hold takes it.
GameObject& Handle(EnemyParts& p, const std::string& name, int bone) {
    GameObject& handle = p.b.Child(name, p.holdRoot->transform(), p.rig.ragdoll[bone].restPosition);
    handle.SetLayer(RigLayers::kIgnoreRaycast);
    auto& handleBody = handle.AddComponent<engine::Rigidbody>();
    handleBody.SetIsKinematic(true);
    handleBody.SetUseGravity(false);
    handle.AddComponent<engine::FixedJoint>().connectedBody = p.bones.bodies[bone];
    handle.SetActive(false);
    return handle;
}

// The holds: a handle and the colliders of each body part, and the chest handle of the neck hold.
void BuildHolds(EnemyParts& p) {
    for (int part = 0; part < 6; ++part) {
        const auto& desc = p.rig.Part(part);
        GameObject& handle = Handle(p, "Hold_" + desc.name, desc.hold);
        p.controller.holdPoints.emplace_back(&handle.transform());
        p.controller.ragollBodyPartForHold.emplace_back(&p.Bone(desc.hold));
        EnemyController::BodyPartColliders colliders;
        for (int bone : desc.bones) colliders.colliderRefs.emplace_back(p.bones.colliders[bone]);
        p.controller.partCollidersForHoldControl.push_back(colliders);
    }
    const int chest = p.rig.RagdollIndex("spine_02");
    p.controller.chestTrans = p.bones.nodes[chest];
    p.controller.chestHoldPoint = &Handle(p, "Hold_Chest", chest).transform();
    p.controller.spineRbsForKnucklesAttack = {p.bones.bodies[0], p.bones.bodies[chest]};
}

// Per body part: cut blood, the armour's weak-spot marker, flames and a bee landing spot.
void BuildPartEffects(EnemyParts& p) {
    // The armour's weak spot: a target on the front of the part, shown when chosen.
    static const std::vector<RigDescription::Shape> target = {
        {{engine::PrimitiveType::Cylinder, {0.12f, 0.01f, 0.12f}, {0, 0, 0}, {90, 0, 0}, 0}, "Red"},
        {{engine::PrimitiveType::Cylinder, {0.08f, 0.012f, 0.08f}, {0, 0, 0.001f}, {90, 0, 0}, 0}, "White"},
        {{engine::PrimitiveType::Cylinder, {0.04f, 0.014f, 0.04f}, {0, 0, 0.002f}, {90, 0, 0}, 0}, "Red"}};
    engine::Scene& scene = p.root.scene();
    for (int part = 0; part < 6; ++part) {
        const auto& desc = p.rig.Part(part);
        Transform& main = p.Bone(desc.main);
        const auto& c = p.rig.ragdoll[desc.main].collider;

        GameObject& blood = RigEffects::BloodBurst(scene, main, "CutBlood_" + desc.name);
        blood.transform().SetLocalPosition(c.center);
        blood.SetActive(false);
        p.controller.boneCutBloodParticles.emplace_back(&blood);

        GameObject& marker = p.b.Shapes("HitMarker_" + desc.name, main, target);
        float front = c.type == RigDescription::ColliderType::Box ? c.size.z * 0.5f : c.radius;
        marker.transform().SetLocalPosition(c.center + Vector3(0, 0, front + 0.01f));
        marker.SetActive(false);
        p.controller.tapHitMarkForArmourEnemy.emplace_back(&marker);

        GameObject& flames = RigEffects::Flames(scene, main);
        flames.transform().SetLocalPosition(c.center);
        FireParticleHandler::ParticleRefs flameRefs;
        flameRefs.fireParticle.emplace_back(flames.GetComponent<engine::ParticleSystem>());
        p.fire.particleRefs.push_back(flameRefs);
        p.bees.beeRefs.emplace_back(BeeSpot(p.b, main, c.center + Vector3(0.05f, 0.04f, 0.1f)).transform());
    }
}

// Effects shown on the head while held or choked.
void BuildHeadEffects(EnemyParts& p) {
    GameObject& sweat = p.b.Child("HoldHeadParticle", p.Head(), {0, 0.2f, 0});
    RigEffects::AddLoop(sweat, engine::Color(0.6f, 0.85f, 1, 1), 12, 1.2f, 0.05f, 0.5f, 1, 20);
    sweat.SetActive(false);
    p.controller.HoldHeadParticle = &sweat;
    GameObject& choke = p.b.Child("ChokeRedEffect", p.Head(), {0, 0.13f, 0});
    auto& chokeGlow = choke.AddComponent<engine::MeshRenderer>();
    chokeGlow.mesh = engine::PrimitiveType::Sphere;
    chokeGlow.size = Vector3(0.345f);
    chokeGlow.SetSharedMaterial(engine::MaterialRef(ContentMaterials::Palette("Red")));
    choke.SetActive(false);
    p.controller.chokeRedEffect = &choke;
}

// Templates spawned as copies; they play once and clean up after themselves.
void BuildEffectTemplates(EnemyParts& p) {
    HumanoidBuilder& b = p.b;
    p.templates->SetActive(false);
    // The knuckle copy is made under its template's parent, so that parent must stay switched on.
    GameObject& knuckle = b.Child("KnuckleParticle", p.root.transform());
    RigEffects::AddBurst(knuckle, {engine::Color(1, 0.95f, 0.6f, 1), 24, 3, 0.1f, 0.4f, 0, 0.05f});
    knuckle.SetActive(false);
    GameObject& knife = b.Child("KnifeAttackParticle", p.templates->transform());
    RigEffects::AddBurst(knife, {engine::Color(0.8f, 0.02f, 0.02f, 1), 36, 4, 0.06f, 0.5f, 1.2f, 0.03f});
    GameObject& hammer = b.Child("HammerParticleEffect", p.templates->transform());
    RigEffects::AddBurst(hammer, {engine::Color(0.85f, 0.8f, 0.7f, 1), 30, 2.5f, 0.14f, 0.6f, 0.3f, 0.1f});
    GameObject& soul = b.Child("SoulParticle", p.templates->transform());
    auto& soulOrb = soul.AddComponent<engine::MeshRenderer>();
    soulOrb.mesh = engine::PrimitiveType::Sphere;
    soulOrb.size = Vector3(0.18f);
    soulOrb.SetSharedMaterial(engine::MaterialRef(ContentMaterials::Palette("EyeWhite")));
    // A glowing orb that rises in a puff and is gone (copy and all) once the puff has played.
    RigEffects::AddBurst(soul, {engine::Color(0.4f, 0.95f, 1, 1), 30, 1.2f, 0.08f, 1.2f, -0.5f, 0.1f});
    p.controller.KnuckleParticle = &knuckle;
    p.controller.knifeAttackParticle = &knife;
    p.controller.hammerParticleEffect = &hammer;
    p.controller.SoulParticle = &soul;
}

// Boards over the head: the armour taunt with its emojis, and the shooter's timer.
void BuildBoards(EnemyParts& p) {
    HumanoidBuilder& b = p.b;
    // Read at fighting distance (some 20 units away): about 25 pixels of text on a phone screen.
    GameObject& armour = Board(b, "ArmourBoard", p.body->transform(), {0, 2.4f, 0}, {220, 70}, "ARMOUR!", 0.012f);
    auto& emoji = armour.AddComponent<RandomEmoji>();
    static const char* faces_[] = {"HA HA", ":P", "NOPE", "LOL"};
    for (int e = 0; e < 4; ++e) {
        GameObject& em = UiChild(b, std::string("Emoji") + std::to_string(e), armour.transform(), {0.5f, 1},
                                 {0.5f, 1}, {200, 60}, {0, 50});
        auto& t = em.AddComponent<engine::Text>();
        t.text = faces_[e];
        t.fontSize = 44;
        t.alignment = engine::TextAnchor::MiddleCenter;
        t.color = engine::Color(1, 0.85f, 0.1f, 1);
        t.outlineColor = engine::Color(0.1f, 0.05f, 0, 0.9f);
        t.outlineWidth = 3;
        t.raycastTarget = false;
        em.SetActive(false);
        emoji.Emojis.emplace_back(&em);
    }
    armour.SetActive(false);
    p.controller.armourCanvas = &armour;
    p.controller.randomEmoji = &emoji;

    GameObject& timer = Board(b, "ShootTimerBoard", p.body->transform(), {0, 2.1f, 0}, {200, 36}, "");
    GameObject& fill = UiChild(b, "Fill", timer.transform(), {0, 0}, {1, 1}, {-12, -12}, {0, 0});
    auto& fillImage = fill.AddComponent<engine::Image>();
    fillImage.type = engine::Image::Type::Filled;
    fillImage.fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage.fillAmount = 0;
    fillImage.color = engine::Color(0.95f, 0.2f, 0.15f, 1);
    fillImage.raycastTarget = false;
    timer.SetActive(false);
    p.controller.shootTimerCanvasObj = &timer.transform();
    p.controller.shootTimerSlider = &fillImage;
}

// The shooter's gun in the right hand, with its muzzle flash.
void BuildGun(EnemyParts& p) {
    static const std::vector<RigDescription::Shape> gunShapes = {
        {{engine::PrimitiveType::Box, {0.04f, 0.1f, 0.05f}, {0, -0.07f, 0.02f}, {0, 0, 0}, 0}, "Black"},
        {{engine::PrimitiveType::Box, {0.05f, 0.06f, 0.26f}, {0, -0.01f, 0.12f}, {0, 0, 0}, 0}, "DarkSteel"},
    };
    const int rightHand = 7;
    GameObject& gun = p.b.Shapes("Gun", p.Bone(rightHand), gunShapes);
    gun.transform().SetLocalPosition({0, -0.05f, 0});
    GameObject& muzzle = p.b.Child("Muzzle", gun.transform(), {0, -0.01f, 0.27f});
    auto& flash = RigEffects::AddBurst(muzzle, {engine::Color(1, 0.85f, 0.3f, 1), 20, 3, 0.1f, 0.15f, 0, 0.02f});
    flash.playOnAwake = false;
    flash.stopAction = engine::ParticleSystem::StopAction::None;
    gun.SetActive(false);
    EnemyController::ShooterWeaponVariables weapon;
    weapon.weaponName = "Gun";
    weapon.weponObj = &gun;
    weapon.timeToShoot = EnemyPrefab::kTimeToShoot;
    p.controller.shooterWeaponVariables = {weapon};
    p.controller.gunShootMuzzleParticle = &flash;
}

// The cut bodies, built ahead so a cut only poses and shows one.
void BuildCuts(EnemyParts& p) {
    GameObject& cuts = p.b.Child("CutBodies", p.root.transform());
    p.cutHandler = &cuts.AddComponent<CutEnemyHandler>();
    BuildCutBodies(p.b, *p.cutHandler, p.rig);
}

// The controller's references to the rest of the rig.
void WireController(EnemyParts& p) {
    EnemyController& controller = p.controller;
    controller.ragdollController = p.ragdoll;
    controller.enemyAnimator = p.animator;
    controller.healthHandler = &p.health;
    controller.skinMeshRenderer = p.skin;
    p.root.AddComponent<HitFlash>().renderers = {p.skin};
    controller.lookAtTrans = &p.lookAt->transform();
    controller.enemyCutHandler = p.cutHandler;
    controller.enemyRbTrans = &p.body->transform();
    controller.propActivator = &p.props;
    controller.fireParticleHandler = &p.fire;
    controller.beeReferences = &p.bees;
    controller.enemyFaceManager = p.faceManager;
    controller.enemyRealBoneRefs = p.realBones;
    controller.enemySound = &p.sound;
}

}  // namespace

void EnemyPrefab::Build(GameObject& root, const RigDescription& rig) {
    HumanoidBuilder b(rig, root.scene());
    root.SetTag(RigLayers::kEnemyTag);
    root.SetLayer(RigLayers::kEnemy);
    auto& controller = root.AddComponent<EnemyController>();
    auto& props = root.AddComponent<PropActivator>();
    auto& health = root.AddComponent<HealthBarHandler>();
    auto& voice = root.AddComponent<engine::AudioSource>();
    voice.playOnAwake = false;
    auto& sound = root.AddComponent<EnemySound>();
    auto& fire = root.AddComponent<FireParticleHandler>();
    auto& bees = root.AddComponent<BeeReferences>();
    EnemyParts p{root, rig, b, controller, props, health, sound, fire, bees};
    SetVoice(p, voice);
    BuildBody(p);
    BuildRagdoll(p);
    BuildSkin(p);
    BuildFaces(p);
    p.holdRoot = &b.Child("HoldPoints", root.transform());
    p.templates = &b.Child("Templates", root.transform());
    BuildPins(p);
    BuildHolds(p);
    BuildPartEffects(p);
    BuildHeadEffects(p);
    BuildEffectTemplates(p);
    BuildBoards(p);
    BuildGun(p);
    BuildCuts(p);
    WireController(p);
}
