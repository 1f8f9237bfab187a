/*
 * Turns the rig's JSON document into a RigDescription and rejects inconsistent data by throwing
 * RigDescriptionError. LoadFile reads the text and hands the JSON to Parse, which runs one section
 * parser after another on a single object. The order matters because later sections are checked
 * against earlier ones: shapes look up palette colours, ragdoll bones look up the skeleton, body
 * parts and cuts become ragdoll indices, and doll skins name doll props. A failed check leaves by
 * exception, so a caller gets either a description that passed every check or none.
 */
#include "game/rigs/RigDescription.h"

#include <fstream>
#include <set>

namespace {

using nlohmann::json;
using engine::Vector3;

// RigDescriptionError does not derive from json::exception, so the catch block in Parse lets these
// errors through with their message unchanged. Being noreturn, it lets a failed check end a
// function without a dummy return value.
[[noreturn]] void Fail(const std::string& what) { throw RigDescriptionError("rig description: " + what); }

// The result refers into j, so it is valid only while the document lives. A key whose value is
// null counts as present; rejecting it is left to the conversion that follows.
const json& Need(const json& j, const char* key, const std::string& where) {
    if (!j.is_object() || !j.contains(key)) Fail(where + ": missing \"" + key + "\"");
    return j.at(key);
}

// Exactly three elements are required, and whole numbers pass as well as decimals.
Vector3 Vec(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 3) Fail(where + ": expected [x, y, z]");
    for (auto& e : j)
        if (!e.is_number()) Fail(where + ": expected numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Only a missing key gives the fallback. A key that is present with another type, null included,
// is an error, so a mistyped value cannot quietly turn into the default.
float Num(const json& j, const char* key, float fallback, const std::string& where) {
    if (!j.contains(key)) return fallback;
    if (!j.at(key).is_number()) Fail(where + ": \"" + key + "\" must be a number");
    return j.at(key).get<float>();
}

engine::Color ParseColor(const json& j, const std::string& where) {
    engine::Color c;
    if (!j.is_string() || !engine::Color::Parse(j.get<std::string>(), c)) Fail(where + ": not a colour");
    return c;
}

}  // namespace

std::filesystem::path RigDescription::DefaultPath(const std::filesystem::path& contentDirectory) {
    return contentDirectory / "rigs" / "humanoid.json";
}

RigDescription RigDescription::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot read " + path.string());
    json doc;
    // Only syntax errors are caught here, and they get the file's path in front. Errors from Parse
    // name the section or bone instead, because Parse does not know the path.
    try {
        doc = json::parse(in);
    } catch (const json::exception& e) {
        Fail(path.string() + ": " + e.what());
    }
    return Parse(doc);
}

// ParseRagdoll also calls this while the list is still growing, and then it sees only the bones
// read so far. The checks for duplicates and for joint parents depend on that.
int RigDescription::RagdollIndex(const std::string& bone) const {
    for (size_t i = 0; i < ragdoll.size(); ++i)
        if (ragdoll[i].bone == bone) return static_cast<int>(i);
    return -1;
}

int RigDescription::SkeletonIndex(const std::string& bone) const {
    for (size_t i = 0; i < skeleton.size(); ++i)
        if (skeleton[i].name == bone) return static_cast<int>(i);
    return -1;
}

// An unknown name gives white instead of an error. Colours of parsed shapes do not reach that
// fallback, since ParseShapes has already required them to be in the palette.
engine::Color RigDescription::PaletteColor(const std::string& name) const {
    auto it = palette.find(name);
    return it == palette.end() ? engine::Color::White() : it->second;
}

namespace {

// Shapes name the palette's colours, so the palette is read first.
std::vector<RigDescription::Shape> ParseShapes(const RigDescription& d, const json& list, const std::string& where) {
    std::vector<RigDescription::Shape> out;
    if (!list.is_array()) Fail(where + ": shapes must be a list");
    for (auto& s : list) {
        RigDescription::Shape shape;
        std::string mesh = Need(s, "mesh", where).get<std::string>();
        if (!engine::ParsePrimitive(mesh, shape.shape.mesh)) Fail(where + ": unknown mesh '" + mesh + "'");
        shape.shape.size = Vec(Need(s, "size", where), where);
        // On a const json, operator[] with a missing key is undefined behaviour, so contains has
        // to come first. Without these keys the shape keeps the default offset and rotation of
        // MeshShape.
        if (s.contains("offset")) shape.shape.offset = Vec(s["offset"], where);
        if (s.contains("rotation")) shape.shape.rotation = Vec(s["rotation"], where);
        // The default is looked up like any other name, so the palette must define "White" as soon
        // as one shape leaves out its colour.
        shape.color = s.value("color", std::string("White"));
        if (!d.palette.count(shape.color)) Fail(where + ": colour '" + shape.color + "' is not in the palette");
        out.push_back(shape);
    }
    return out;
}

// Turns a bone name into its ragdoll index, so the ragdoll must be complete before this is used. A
// name that is not a string throws a json exception, which Parse converts.
int BoneIndex(const RigDescription& d, const json& name, const std::string& where) {
    int i = d.RagdollIndex(name.get<std::string>());
    if (i < 0) Fail(where + ": '" + name.get<std::string>() + "' is not a ragdoll bone");
    return i;
}

void ParseSkeleton(RigDescription& d, const json& doc) {
    using SkeletonBone = RigDescription::SkeletonBone;
    // Parents before children.
    std::set<std::string> names;
    for (auto& b : Need(doc, "skeleton", "document")) {
        SkeletonBone bone;
        bone.name = Need(b, "name", "skeleton").get<std::string>();
        bone.parent = b.value("parent", std::string());
        bone.position = Vec(Need(b, "position", "skeleton " + bone.name), "skeleton " + bone.name);
        if (names.count(bone.name)) Fail("skeleton bone '" + bone.name + "' appears twice");
        // The bone's own name is inserted only after this check, so a bone can name neither itself
        // nor a later bone as parent. That rules out cycles, and the walk up the chain in
        // ParseRagdoll relies on it to end.
        if (!bone.parent.empty() && !names.count(bone.parent))
            Fail("skeleton bone '" + bone.name + "' names parent '" + bone.parent + "' before it is defined");
        names.insert(bone.name);
        d.skeleton.push_back(bone);
    }
}

void ParseRagdoll(RigDescription& d, const json& doc) {
    using RagdollBone = RigDescription::RagdollBone;
    using ColliderType = RigDescription::ColliderType;
    using Joint = RigDescription::Joint;
    // Ragdoll bones in bone order.
    for (auto& r : Need(doc, "ragdoll", "document")) {
        RagdollBone rb;
        rb.bone = Need(r, "bone", "ragdoll").get<std::string>();
        std::string where = "ragdoll bone " + rb.bone;
        // The skeleton must hold every ragdoll bone because the rest position is summed from the
        // skeleton chain below.
        if (d.SkeletonIndex(rb.bone) < 0) Fail(where + ": not in the skeleton");
        if (d.RagdollIndex(rb.bone) >= 0) Fail(where + ": appears twice");
        rb.mass = Num(r, "mass", 1, where);
        if (rb.mass <= 0) Fail(where + ": mass must be positive");
        rb.slot = r.value("slot", 0);
        const json& c = Need(r, "collider", where);
        std::string type = Need(c, "type", where).get<std::string>();
        if (type == "box") {
            rb.collider.type = ColliderType::Box;
            rb.collider.size = Vec(Need(c, "size", where), where);
        } else if (type == "sphere") {
            rb.collider.type = ColliderType::Sphere;
            // Radius and height may be left out and then take the same values as the defaults in
            // Collider, while a box must state its size.
            rb.collider.radius = Num(c, "radius", 0.05f, where);
        } else if (type == "capsule") {
            rb.collider.type = ColliderType::Capsule;
            rb.collider.radius = Num(c, "radius", 0.05f, where);
            rb.collider.height = Num(c, "height", 0.1f, where);
        } else {
            Fail(where + ": unknown collider type '" + type + "'");
        }
        if (c.contains("center")) rb.collider.center = Vec(c["center"], where);
        if (r.contains("joint")) {
            const json& j = r["joint"];
            Joint joint;
            joint.parent = Need(j, "parent", where).get<std::string>();
            // Each limit left out keeps the default from Joint, so a joint that gives only "high":
            // 60 runs from -20 to 60 with both swings at 20.
            joint.low = Num(j, "low", joint.low, where);
            joint.high = Num(j, "high", joint.high, where);
            joint.swing1 = Num(j, "swing1", joint.swing1, where);
            joint.swing2 = Num(j, "swing2", joint.swing2, where);
            // The current bone is not in the list yet, so only earlier bones are found and
            // parentIndex is always smaller than the bone's own index. Code that walks the list in
            // order therefore meets a parent before its children.
            rb.parentIndex = d.RagdollIndex(joint.parent);
            if (rb.parentIndex < 0) Fail(where + ": joint parent '" + joint.parent + "' is not an earlier ragdoll bone");
            rb.joint = joint;
        } else if (!d.ragdoll.empty()) {
            Fail(where + ": every bone but the first needs a joint");
        }
        d.ragdoll.push_back(rb);
    }
    // The game finds these bones by index (props) and by name (bee hive, blast).
    static const std::pair<int, const char*> fixed[] = {{0, "pelvis"}, {4, "hand_l"}, {7, "hand_r"}, {8, "head"}};
    // The size test comes first so that a short list fails with a message instead of being read
    // out of bounds. A ragdoll of 8 bones, for example, ends at index 7 and fails on index 8,
    // "head".
    for (auto [index, name] : fixed)
        if (index >= static_cast<int>(d.ragdoll.size()) || d.ragdoll[index].bone != name)
            Fail(std::string("ragdoll bone ") + std::to_string(index) + " must be '" + name + "'");
    // These bones must exist, but unlike the four above they may stand at any index.
    for (const char* name : {"spine_02", "calf_l", "calf_r"})
        if (d.RagdollIndex(name) < 0) Fail(std::string("the ragdoll needs a bone '") + name + "'");
    // Rest positions relative to the rig root, from the skeleton chain.
    for (auto& rb : d.ragdoll) {
        Vector3 p(0.0f);
        // Adds up the positions from the bone to its skeleton root. Only offsets are summed, as
        // the skeleton carries no rotations: a root at (0, 1, 0) with a child at (0, 0.2, 0) puts
        // the child at (0, 1.2, 0). Skeleton bones that are not ragdoll bones still count when
        // they lie on the chain.
        for (int i = d.SkeletonIndex(rb.bone); i >= 0; i = d.SkeletonIndex(d.skeleton[i].parent)) {
            p += d.skeleton[i].position;
            // Stops at the root before its empty parent name is looked up.
            if (d.skeleton[i].parent.empty()) break;
        }
        rb.restPosition = p;
    }
}

void ParseBodyPartsAndCuts(RigDescription& d, const json& doc) {
    using BodyPart = RigDescription::BodyPart;
    using Cut = RigDescription::Cut;
    for (auto& p : Need(doc, "bodyParts", "document")) {
        BodyPart part;
        part.name = Need(p, "name", "body part").get<std::string>();
        std::string where = "body part " + part.name;
        for (auto& b : Need(p, "bones", where)) part.bones.push_back(BoneIndex(d, b, where));
        part.main = BoneIndex(d, Need(p, "main", where), where);
        part.hold = BoneIndex(d, Need(p, "hold", where), where);
        d.bodyParts.push_back(part);
    }
    // Only the number of parts is checked, not their names. The order in the document decides
    // which number Part() finds each one under.
    if (d.bodyParts.size() != 6) Fail("there must be 6 body parts (Head, Spine, LeftArm, RightArm, LeftLeg, RightLeg)");

    const size_t n = d.ragdoll.size();
    for (auto& c : Need(doc, "cuts", "document")) {
        Cut cut;
        cut.name = Need(c, "name", "cut").get<std::string>();
        std::string where = "cut " + cut.name;
        // One flag per ragdoll bone, all false at first, so both lists can be indexed directly
        // with a ragdoll index.
        cut.inPartOne.assign(n, false);
        cut.inPartTwo.assign(n, false);
        auto mark = [&](const char* key, std::vector<bool>& into) {
            for (auto& b : c.at(key)) into[BoneIndex(d, b, where)] = true;
        };
        if (c.contains("partOne")) mark("partOne", cut.inPartOne);
        if (c.contains("partTwo")) mark("partTwo", cut.inPartTwo);
        // Fills in the half that is not listed. With 4 bones and "partOne" holding only bone 3,
        // part two becomes bones 0, 1 and 2. "partTwoExcept" replaces whatever "partTwo" marked,
        // and a cut with none of the keys puts all bones in part two. When both halves are listed
        // outright, a bone may be in neither.
        if (c.contains("partTwoExcept")) {
            std::vector<bool> except(n, false);
            mark("partTwoExcept", except);
            for (size_t i = 0; i < n; ++i) cut.inPartTwo[i] = !except[i];
        } else if (!c.contains("partTwo")) {
            for (size_t i = 0; i < n; ++i) cut.inPartTwo[i] = !cut.inPartOne[i];
        } else if (!c.contains("partOne")) {
            for (size_t i = 0; i < n; ++i) cut.inPartOne[i] = !cut.inPartTwo[i];
        }
        // The complements above cannot overlap, but explicit lists can, and so can "partOne" with
        // "partTwoExcept": part one holding bone 2 while only bone 0 is excepted puts bone 2 in
        // both.
        for (size_t i = 0; i < n; ++i)
            if (cut.inPartOne[i] && cut.inPartTwo[i])
                Fail(where + ": bone '" + d.ragdoll[i].bone + "' is in both halves");
        d.cuts.push_back(cut);
    }
    if (d.cuts.size() != 7) Fail("there must be 7 cut bodies (six body parts and the head burst)");
}

void ParseEnemyLooks(RigDescription& d, const json& doc) {
    using Prop = RigDescription::Prop;
    using Face = RigDescription::Face;
    const json& props = Need(doc, "props", "document");
    if (props.size() > d.ragdoll.size()) Fail("more attachment bones than ragdoll bones");
    // The position in the outer list identifies the attachment bone. A bone without props still
    // adds an empty entry, so the later ones keep their index.
    for (size_t i = 0; i < props.size(); ++i) {
        std::vector<Prop> entry;
        for (auto& p : props[i]) {
            Prop prop;
            prop.name = Need(p, "name", "prop").get<std::string>();
            prop.weapon = p.value("weapon", false);
            prop.shapes = ParseShapes(d, Need(p, "shapes", "prop " + prop.name), "prop " + prop.name);
            entry.push_back(prop);
        }
        d.props.push_back(entry);
    }

    for (auto& s : Need(doc, "skins", "document"))
        d.skins.push_back({Need(s, "name", "skin").get<std::string>(), ParseColor(Need(s, "color", "skin"), "skin")});
    if (d.skins.size() != 13) Fail("there must be 13 enemy looks");
    d.skinTone = ParseColor(Need(doc, "skinTone", "document"), "skinTone");
    d.zombieSkinTone = ParseColor(Need(doc, "zombieSkinTone", "document"), "zombieSkinTone");
    d.shoeColor = ParseColor(Need(doc, "shoeColor", "document"), "shoeColor");
    d.deadTint = Num(doc, "deadTint", d.deadTint, "document");

    for (auto& f : Need(doc, "faces", "document")) {
        Face face;
        face.name = Need(f, "name", "face").get<std::string>();
        face.shapes = ParseShapes(d, Need(f, "shapes", "face " + face.name), "face " + face.name);
        d.faces.push_back(face);
    }
    if (d.faces.size() != 7) Fail("there must be 7 faces");
}

void ParseDoll(RigDescription& d, const json& doc) {
    using DollSkin = RigDescription::DollSkin;
    // Read before the skins, which may only name props found in this map.
    for (auto& [name, list] : Need(doc, "dollProps", "document").items())
        d.dollProps[name] = ParseShapes(d, list, "doll prop " + name);
    for (auto& s : Need(doc, "dollSkins", "document")) {
        DollSkin skin;
        skin.name = Need(s, "name", "doll skin").get<std::string>();
        skin.body = ParseColor(Need(s, "body", "doll skin " + skin.name), "doll skin " + skin.name);
        skin.head = ParseColor(Need(s, "head", "doll skin " + skin.name), "doll skin " + skin.name);
        // A skin without "props" gets an empty list and is valid.
        for (auto& p : s.value("props", json::array())) {
            std::string prop = p.get<std::string>();
            if (!d.dollProps.count(prop)) Fail("doll skin " + skin.name + ": unknown prop '" + prop + "'");
            skin.props.push_back(prop);
        }
        d.dollSkins.push_back(skin);
    }
    // This is a lower limit, unlike the exact counts of enemy looks and faces, so further skins
    // can be added.
    if (d.dollSkins.size() < 10) Fail("the doll needs 6 legendary and at least 4 rare skins");
}

void ParseMaterialNames(RigDescription& d, const json& doc) {
    const std::string where = "materials";
    const json& m = Need(doc, "materials", "document");
    // An empty name is refused as firmly as a missing one, so every material name in a parsed
    // description has text in it.
    auto one = [&](const char* key) {
        const json& v = Need(m, key, where);
        if (!v.is_string() || v.get<std::string>().empty()) Fail(where + ": \"" + key + "\" must name a material");
        return v.get<std::string>();
    };
    RigDescription::MaterialNames& out = d.materials;
    out.skin = one("skin");
    out.zombieSkin = one("zombieSkin");
    out.shoes = one("shoes");
    out.acid = one("acid");
    out.lava = one("lava");
}

void ParseEnemySounds(RigDescription& d, const json& doc) {
    const std::string where = "enemySounds";
    const json& s = Need(doc, "enemySounds", "document");
    auto one = [&](const char* key) {
        const json& v = Need(s, key, where);
        if (!v.is_string() || v.get<std::string>().empty()) Fail(where + ": \"" + key + "\" must name a clip");
        return v.get<std::string>();
    };
    // Refuses an empty list as well as empty entries, so code that picks a clip from a parsed list
    // always has at least one to choose from.
    auto list = [&](const char* key) {
        const json& v = Need(s, key, where);
        if (!v.is_array() || v.empty()) Fail(where + ": \"" + key + "\" must be a list of clip names");
        std::vector<std::string> out;
        for (auto& e : v) {
            if (!e.is_string() || e.get<std::string>().empty()) Fail(where + ": \"" + key + "\" must list clip names");
            out.push_back(e.get<std::string>());
        }
        return out;
    };
    RigDescription::EnemySounds& out = d.enemySounds;
    out.chokeSound = one("chokeSound");
    out.thudSound = one("thudSound");
    out.dieSound = one("dieSound");
    out.screamSound = one("screamSound");
    out.stabHurtSounds = list("stabHurtSounds");
    out.holdSounds = list("holdSounds");
    out.laughSounds = list("laughSounds");
}

}  // namespace

RigDescription RigDescription::Parse(const json& doc) {
    RigDescription d;
    if (!doc.is_object()) Fail("the document must be an object");
    try {
        // Palette first: shapes name its colours.
        for (auto& [name, value] : Need(doc, "palette", "document").items())
            d.palette[name] = ParseColor(value, "palette " + name);
        ParseSkeleton(d, doc);
        ParseRagdoll(d, doc);
        ParseBodyPartsAndCuts(d, doc);
        ParseEnemyLooks(d, doc);
        ParseDoll(d, doc);
        ParseMaterialNames(d, doc);
        ParseEnemySounds(d, doc);
    } catch (const json::exception& e) {
        // Conversions such as get<std::string>() on a number throw the library's own type error.
        // Rewrapping it here leaves callers a single exception type for bad content.
        Fail(e.what());
    }
    return d;
}
