// Sections: reading values; reference resolution; the JSON reading visitor; the JSON writing
// visitor; objects.

#include "engine/core/SceneFile.h"

#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"

namespace engine {

using json = nlohmann::json;

namespace {

// ---- reading values -------------------------------------------------------------------------

[[noreturn]] void Fail(const std::string& what) { throw SceneFileError(what); }

// The kind is tested before the conversion so that a string or a bool is reported under the
// field's name. The other readers pass their numbers through here, so they share that check and
// its message.
float Num(const json& j, const std::string& field) {
    if (!j.is_number()) Fail("field '" + field + "': expected a number");
    return j.get<float>();
}

// The length must match exactly: [1, 2] for a Vec<3> is refused rather than padded with a zero. A
// bad element is reported under the whole field's name, without its index.
template <int N>
glm::vec<N, float> Vec(const json& j, const std::string& field) {
    if (!j.is_array() || j.size() != N)
        Fail("field '" + field + "': expected an array of " + std::to_string(N) + " numbers");
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) v[i] = Num(j[static_cast<size_t>(i)], field);
    return v;
}

// The length picks the form: three numbers are Euler angles, four are a quaternion.
Quaternion Rotation(const json& j, const std::string& field) {
    if (j.is_array() && j.size() == 3) return Quat::Euler(Vec<3>(j, field));
    if (j.is_array() && j.size() == 4) {
        Vector4 v = Vec<4>(j, field);
        // The file keeps w last but the constructor takes it first, so [0, 0, 0, 1] becomes w = 1,
        // the identity. Normalizing lets hand-written values be off unit length: [0, 0, 0, 2]
        // gives the same rotation.
        return glm::normalize(Quaternion(v.w, v.x, v.y, v.z));
    }
    Fail("field '" + field + "': expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
}

// Text goes to Color::Parse; an array may leave out alpha, which then becomes 1, so [1, 0, 0]
// reads as {1, 0, 0, 1}. Array components are taken as they stand, with no clamping.
Color ReadColor(const json& j, const std::string& field) {
    Color c;
    if (j.is_string()) {
        if (!Color::Parse(j.get<std::string>(), c)) Fail("field '" + field + "': unknown colour");
        return c;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        c = {Num(j[0], field), Num(j[1], field), Num(j[2], field), j.size() == 4 ? Num(j[3], field) : 1.0f};
        return c;
    }
    Fail("field '" + field + "': expected a colour (\"#RRGGBB\" or [r, g, b, a])");
}

// Written with all four components, a form ReadColor takes back, so alpha never depends on its
// default.
json WriteColor(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

// ---- reference resolution -------------------------------------------------------------------

struct PendingRef {
    // Points at the component's own field, which ResolveAll writes later. The field must stay at
    // this address until then; a list that holds references must not be resized after they are
    // read.
    RefBase* ref;
    // Turns the GameObject found by path into the object the field can hold, or null when that
    // object has nothing suitable.
    RefAdapter adapt;
    std::string path;
    std::string field;
};

// A wired by-name call (a button's click, a path trigger): checked once its target resolves.
struct PendingCall {
    std::string target;
    // Empty when the call names no component; any component of the target may then supply the
    // method.
    std::string component;
    std::string method;
    std::string field;
};

// Everything one load collects before it can be wired. A file and its chain of bases share a
// single context, so ids and references work across them.
struct LoadContext {
    Scene* scene;
    // Ids as written in the files. A repeated id replaces the earlier entry, so from then on it
    // finds the object built last.
    std::unordered_map<std::string, GameObject*> ids;
    std::vector<PendingRef> pending;
    std::vector<PendingCall> calls = {};
    std::vector<GameObject*> roots = {};  // the top objects built, for the checks after wiring

    // Takes two forms. "/UI/Panel/Ok" starts at a scene root named "UI" and looks for "Panel/Ok"
    // below it; "door/hinge" starts at the object with id "door" and looks for "hinge" below it.
    // Returns null when nothing fits, and the callers turn that into an error naming the field or
    // target.
    GameObject* ResolvePath(const std::string& path) const {
        if (!path.empty() && path[0] == '/') {
            std::string_view rest(path);
            rest.remove_prefix(1);
            size_t slash = rest.find('/');
            // With no slash left, substr runs to the end and the whole rest is the root's name.
            std::string_view rootName = rest.substr(0, slash);
            std::string_view below = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
            // Root names need not be unique: when one root of that name lacks the path below it,
            // the search goes on to the next.
            for (GameObject* r : scene->roots())
                if (r->name() == rootName)
                    if (Transform* t = r->transform().Find(below)) return &t->gameObject();
            return nullptr;
        }
        size_t slash = path.find('/');
        auto it = ids.find(path.substr(0, slash));
        if (it == ids.end()) return nullptr;
        if (slash == std::string::npos) return it->second;
        Transform* t = it->second->transform().Find(std::string_view(path).substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }

    // Runs once the objects are built, so a reference may name an object that comes later in the
    // file. The order matters: references are set first, then calls are checked, and components
    // judge their own state last, when their references are in place.
    void ResolveAll() {
        for (auto& p : pending) {
            GameObject* target = ResolvePath(p.path);
            if (!target) Fail("field '" + p.field + "': no object '" + p.path + "'");
            Object* adapted = p.adapt(target);
            if (!adapted) Fail("field '" + p.field + "': object '" + p.path + "' has no component of the field's type");
            p.ref->SetRaw(adapted);
        }
        pending.clear();
        // A misspelt method or component would be ignored at every call: refuse it now.
        for (const PendingCall& c : calls) {
            GameObject* target = ResolvePath(c.target);
            if (!target) Fail("field '" + c.field + "': no object '" + c.target + "'");
            // With no component named there is nothing to miss, so only the method can then be
            // reported as absent.
            bool typeFound = c.component.empty();
            bool methodFound = false;
            for (auto& comp : target->components()) {
                // Several components may share the type; the call is accepted if at least one of
                // them has the method.
                if (!c.component.empty() && comp->TypeName() != c.component) continue;
                typeFound = true;
                MethodList list;
                comp->Methods(list);
                methodFound = methodFound || list.Find(c.method);
            }
            if (!typeFound) Fail("field '" + c.field + "': object '" + c.target + "' has no component '" + c.component + "'");
            if (!methodFound)
                Fail("field '" + c.field + "': no method '" + c.method + "' on object '" + c.target + "'" +
                     (c.component.empty() ? "" : " component '" + c.component + "'"));
        }
        calls.clear();
        // Each entry is the top of a built tree and CheckComponents walks down from it, so objects
        // copied from prefabs are checked too.
        for (GameObject* root : roots) CheckComponents(*root, root->name());
        roots.clear();
    }

    // Asks each component whether its loaded state is usable; an empty answer means yes. The path
    // grows on the way down, so a message can read "Level/Door/Hinge" where a bare name might fit
    // many objects.
    static void CheckComponents(GameObject& go, const std::string& path) {
        for (auto& c : go.components()) {
            const std::string problem = c->LoadProblem();
            if (!problem.empty()) Fail("object '" + path + "': " + std::string(c->TypeName()) + " " + problem);
        }
        for (Transform* child : go.transform().children())
            CheckComponents(child->gameObject(), path + "/" + child->gameObject().name());
    }
};

// ---- the JSON reading visitor --------------------------------------------------------------

class JsonReader final : public FieldVisitor {
public:
    // The bottom frame is the component's own JSON object. Frames hold pointers into the document,
    // so it has to outlive the reader.
    JsonReader(const json& root, LoadContext& ctx, std::string owner) : ctx_(ctx), owner_(std::move(owner)) {
        stack_.push_back({&root, 0, false});
    }

    // As in the other readers here, an absent field leaves the variable alone. This is what lets
    // an override list just the fields it changes and keep the rest of the prefab's values.
    void Value(const char* n, bool& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_boolean()) Fail(Where(n) + ": expected true or false");
            v = j->get<bool>();
        }
    }
    void Value(const char* n, int& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_number()) Fail(Where(n) + ": expected a number");
            // The range is tested as a double before any cast, since converting an out-of-range
            // floating value to int is undefined. 3000000000 is refused; 2.9 passes and is cut to
            // 2, -2.9 to -2.
            const double d = j->get<double>();
            if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
                Fail(Where(n) + ": " + j->dump() + " is out of the int range");
            v = j->is_number_integer() ? static_cast<int>(j->get<long long>()) : static_cast<int>(d);
        }
    }
    void EnumValue(const char* n, int& v, EnumRange range) override {
        Value(n, v);
        // Tested even when the file has no such field, so the value the component already holds
        // must be in range as well.
        if (!range.Has(v))
            Fail(Where(n) + ": " + std::to_string(v) + " is not a value of the field (" + std::to_string(range.first) +
                 ".." + std::to_string(range.last) + ")");
    }
    void Index(const char* n, int& v) override {
        Value(n, v);
        // Like the enum check, this also covers a value the file did not give.
        if (v < 0) Fail(Where(n) + ": " + std::to_string(v) + " is not an index (0 or more)");
    }
    void Value(const char* n, float& v) override {
        if (auto* j = Get(n)) v = Num(*j, Where(n));
    }
    void Value(const char* n, std::string& v) override {
        if (auto* j = Get(n)) {
            if (!j->is_string()) Fail(Where(n) + ": expected a string");
            v = j->get<std::string>();
            // Every string passes through here, but NoteCall acts just on a field named "method".
            NoteCall(n, v);
        }
    }
    void Value(const char* n, Vector2& v) override {
        if (auto* j = Get(n)) v = Vec<2>(*j, Where(n));
    }
    void Value(const char* n, Vector3& v) override {
        if (auto* j = Get(n)) v = Vec<3>(*j, Where(n));
    }
    void Value(const char* n, Vector4& v) override {
        if (auto* j = Get(n)) v = Vec<4>(*j, Where(n));
    }
    void Value(const char* n, Quaternion& v) override {
        if (auto* j = Get(n)) v = Rotation(*j, Where(n));
    }
    void Value(const char* n, Color& v) override {
        if (auto* j = Get(n)) v = ReadColor(*j, Where(n));
    }
    // A gradient in the file replaces the old one whole: both key lists are emptied first, and one
    // left out stays empty instead of keeping its previous keys.
    void Value(const char* n, Gradient& g) override {
        auto* j = Get(n);
        if (!j) return;
        if (!j->is_object()) Fail(Where(n) + ": expected {\"colorKeys\": [...], \"alphaKeys\": [...]}");
        g.colorKeys.clear();
        g.alphaKeys.clear();
        for (auto& k : j->value("colorKeys", json::array())) {
            if (!k.is_array() || k.size() != 2) Fail(Where(n) + ": a colour key is [time, colour]");
            // The file puts the time first and the stored key puts it last, hence the swapped
            // indices: [0.5, "#FF0000"] is stored as {red, 0.5}.
            g.colorKeys.push_back({ReadColor(k[1], Where(n)), Num(k[0], Where(n))});
        }
        for (auto& k : j->value("alphaKeys", json::array())) {
            if (!k.is_array() || k.size() != 2) Fail(Where(n) + ": an alpha key is [time, alpha]");
            g.alphaKeys.push_back({Num(k[1], Where(n)), Num(k[0], Where(n))});
        }
    }
    // Takes a bare list of keys or an object holding them under "keys"; the writer produces the
    // bare list. A key needs time and value, and tangents left out are 0, so [1, 5] becomes {1, 5,
    // 0, 0}.
    void Value(const char* n, AnimationCurve& c) override {
        auto* j = Get(n);
        if (!j) return;
        const json& keys = j->is_object() ? (*j)["keys"] : *j;
        if (!keys.is_array()) Fail(Where(n) + ": expected a list of keys [time, value, in, out]");
        c.keys.clear();
        for (auto& k : keys) {
            if (!k.is_array() || k.size() < 2) Fail(Where(n) + ": a key is [time, value, in, out]");
            c.keys.push_back({Num(k[0], Where(n)), Num(k[1], Where(n)), k.size() > 2 ? Num(k[2], Where(n)) : 0.0f,
                              k.size() > 3 ? Num(k[3], Where(n)) : 0.0f});
        }
    }
    void Value(const char* n, Arg& a) override {
        auto* j = Get(n);
        if (!j) return;
        // The integer test must come before the general number test, which is true for integers
        // too. So 3 stays an int while 3.0 becomes a float.
        if (j->is_null()) a = std::monostate{};
        else if (j->is_boolean()) a = j->get<bool>();
        else if (j->is_number_integer()) a = j->get<int>();
        else if (j->is_number()) a = j->get<float>();
        else if (j->is_string()) a = j->get<std::string>();
        else Fail(Where(n) + ": an argument is a number, a bool, a string or null");
    }
    // Null clears the reference at once. A string is only queued, because its object may not exist
    // yet, and the field keeps its old value until ResolveAll. An absent key keeps the reference,
    // such as one copied from a prefab.
    void Reference(const char* n, RefBase& r, RefAdapter adapt) override {
        auto* j = Get(n);
        if (!j) return;
        if (j->is_null()) {
            r.Reset();
            return;
        }
        if (!j->is_string()) Fail(Where(n) + ": a reference is an object id or path string");
        ctx_.pending.push_back({&r, adapt, j->get<std::string>(), Where(n)});
    }
    // Returns how many elements the caller should visit: the JSON array's length, or the current
    // size when the field is absent. A frame is pushed in both cases, so EndList must always
    // follow. Get and Where run before the push because they work on the enclosing frame.
    size_t BeginList(const char* n, size_t size) override {
        const json* j = Get(n);
        if (j && !j->is_array()) Fail(Where(n) + ": expected a list");
        stack_.push_back({j, 0, true});
        names_.push_back(n ? n : "[]");
        return j ? j->size() : size;
    }
    void EndList() override {
        stack_.pop_back();
        names_.pop_back();
    }
    // Unlike BeginList, this pushes nothing when the record is absent. EndRecord may be called
    // only after a true result, or it would pop the enclosing frame.
    bool BeginRecord(const char* n) override {
        const json* j = Get(n);
        if (!j) return false;
        if (!j->is_object()) Fail(Where(n) + ": expected an object");
        stack_.push_back({j, 0, false});
        names_.push_back(n ? n : "{}");
        return true;
    }
    void EndRecord() override {
        // Must come before the pops: the check needs this record's used keys, and its message
        // needs the names leading here.
        RefuseUnknown(stack_.back(), false);
        stack_.pop_back();
        names_.pop_back();
    }
    // After the component's fields: a key no field took is a misspelling, never ignored.
    void Finish() { RefuseUnknown(stack_.front(), true); }

private:
    struct Frame {
        const json* node;  // null: absent list, elements keep their values
        // The next element to hand out; used by list frames only.
        size_t index;
        bool list;
        // The keys the fields have asked for, whether or not the file had them. RefuseUnknown
        // compares the file's keys with this set.
        std::set<std::string, std::less<>> used = {};
    };
    // A record with a "target" reference and a "method" name is a wired call.
    void NoteCall(const char* n, const std::string& method) {
        // Looks at the record still being read, so "target" and "component" are found whatever
        // order the fields are visited in. They are not marked as used here; their own fields must
        // still take them. An empty method counts as no call.
        const Frame& f = stack_.back();
        if (!n || f.list || std::string_view(n) != "method" || !f.node || !f.node->is_object() || method.empty()) return;
        auto target = f.node->find("target");
        if (target == f.node->end() || !target->is_string()) return;
        auto component = f.node->find("component");
        std::string type = component != f.node->end() && component->is_string() ? component->get<std::string>() : "";
        ctx_.calls.push_back({target->get<std::string>(), std::move(type), method, Where(n)});
    }
    // Fails on the first key that no field asked for. "type" is excused only at the component's
    // top level, where ApplyComponents reads it; inside a nested record it needs a field like
    // other keys.
    void RefuseUnknown(const Frame& f, bool componentRoot) const {
        if (!f.node || !f.node->is_object()) return;
        for (const auto& [key, value] : f.node->items()) {
            if (componentRoot && key == "type") continue;
            if (!f.used.count(key)) Fail(Where(key.c_str()) + ": unknown field");
        }
    }
    // Finds the JSON for the next value, or null to keep the current one. In a list the name is
    // ignored and each call takes one element, so a caller must ask exactly once per element. In
    // an object the key is marked as used even when it is missing.
    const json* Get(const char* n) {
        Frame& f = stack_.back();
        if (!f.node) return nullptr;
        if (f.list) {
            if (f.index >= f.node->size()) return nullptr;
            return &(*f.node)[f.index++];
        }
        if (!n) return nullptr;
        f.used.insert(n);
        auto it = f.node->find(n);
        return it == f.node->end() ? nullptr : &*it;
    }
    // Builds the path shown in errors. A "target" field in a record of the list "actions" on
    // object Door's Trigger reads "Door.Trigger.actions.{}.target"; elements have no index.
    std::string Where(const char* n) const {
        std::string s = owner_;
        for (auto& part : names_) s += "." + part;
        if (n) s += std::string(".") + n;
        return s;
    }

    LoadContext& ctx_;
    std::string owner_;
    // The innermost list or record is at the back. This is always one longer than names_, since
    // the bottom frame is covered by owner_.
    std::vector<Frame> stack_;
    std::vector<std::string> names_;
};

// ---- the JSON writing visitor --------------------------------------------------------------

class JsonWriter final : public FieldVisitor {
public:
    JsonWriter() { stack_.push_back(json::object()); }
    // Moves the root out, so it can be taken once, after every list and record has been closed.
    json Result() { return std::move(stack_.front()); }

    void Value(const char* n, bool& v) override { Put(n, v); }
    void Value(const char* n, int& v) override { Put(n, v); }
    void Value(const char* n, float& v) override { Put(n, v); }
    void Value(const char* n, std::string& v) override { Put(n, v); }
    void Value(const char* n, Vector2& v) override { Put(n, json::array({v.x, v.y})); }
    void Value(const char* n, Vector3& v) override { Put(n, json::array({v.x, v.y, v.z})); }
    void Value(const char* n, Vector4& v) override { Put(n, json::array({v.x, v.y, v.z, v.w})); }
    void Value(const char* n, Quaternion& q) override { Put(n, json::array({q.x, q.y, q.z, q.w})); }
    void Value(const char* n, Color& c) override { Put(n, WriteColor(c)); }
    void Value(const char* n, Gradient& g) override {
        json ck = json::array(), ak = json::array();
        for (auto& k : g.colorKeys) ck.push_back(json::array({k.time, WriteColor(k.color)}));
        for (auto& k : g.alphaKeys) ak.push_back(json::array({k.time, k.alpha}));
        Put(n, json{{"colorKeys", ck}, {"alphaKeys", ak}});
    }
    void Value(const char* n, AnimationCurve& c) override {
        json keys = json::array();
        for (auto& k : c.keys) keys.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
        Put(n, keys);
    }
    void Value(const char* n, Arg& a) override {
        std::visit(
            [&](auto& v) {
                using T = std::decay_t<decltype(v)>;
                // An empty argument is written as null, which the reader turns back into the empty
                // state.
                if constexpr (std::is_same_v<T, std::monostate>) Put(n, nullptr);
                else Put(n, v);
            },
            a);
    }
    // References are written as the instance id of an object, the same text DumpObject stores as
    // its "id", so they resolve again within a reloaded dump. A component is written as the object
    // that owns it; on reading, the field's adapter picks the component out again.
    void Reference(const char* n, RefBase& r, RefAdapter) override {
        Object* o = r.GetObject();
        if (!o) return Put(n, nullptr);
        const GameObject* go = dynamic_cast<GameObject*>(o);
        if (!go) go = &static_cast<Component*>(o)->gameObject();
        Put(n, std::to_string(go->GetInstanceID()));
    }
    size_t BeginList(const char* n, size_t size) override {
        names_.push_back(n);
        stack_.push_back(json::array());
        return size;
    }
    void EndList() override { Close(); }
    bool BeginRecord(const char* n) override {
        names_.push_back(n);
        stack_.push_back(json::object());
        return true;
    }
    void EndRecord() override { Close(); }

private:
    // In an array the value is appended and the name ignored. In an object it needs a name, and a
    // value without one is dropped.
    void Put(const char* n, json v) {
        json& top = stack_.back();
        if (top.is_array()) top.push_back(std::move(v));
        else if (n) top[n] = std::move(v);
    }
    // The finished container leaves the stack first, so that Put sees its parent on top. With
    // [root, list] and the name "keys", the stack becomes [root] and root["keys"] receives the
    // list.
    void Close() {
        json done = std::move(stack_.back());
        stack_.pop_back();
        const char* n = names_.back();
        names_.pop_back();
        Put(n, std::move(done));
    }
    std::vector<json> stack_;
    // Plain pointers, one for each open list or record; the text must stay alive until the
    // matching Close.
    std::vector<const char*> names_;
};

// ---- objects ---------------------------------------------------------------------------------

void ReadFields(Component& c, const json& fields, LoadContext& ctx, const GameObject& go) {
    JsonReader reader(fields, ctx, go.name() + "." + std::string(c.TypeName()));
    c.Fields(reader);
    // Only after Fields has run is it known which keys were taken, so the check for unknown ones
    // comes last.
    reader.Finish();
}

// Each key stands alone, and a missing one leaves that property as it is. The same code therefore
// serves new objects, prefab copies and overrides. Position, rotation and scale are relative to
// the parent.
void ApplyPlacement(GameObject& go, const json& desc) {
    Transform& t = go.transform();
    const std::string where = "object '" + go.name() + "'";
    if (auto it = desc.find("position"); it != desc.end()) t.SetLocalPosition(Vec<3>(*it, where + " position"));
    if (auto it = desc.find("rotation"); it != desc.end()) t.SetLocalRotation(Rotation(*it, where + " rotation"));
    if (auto it = desc.find("scale"); it != desc.end()) {
        // A single number scales evenly: 2 means (2, 2, 2).
        if (it->is_number()) t.SetLocalScale(Vector3(it->get<float>()));
        else t.SetLocalScale(Vec<3>(*it, where + " scale"));
    }
    if (auto it = desc.find("tag"); it != desc.end()) {
        if (!it->is_string()) Fail(where + ": tag must be a string");
        go.SetTag(it->get<std::string>());
    }
    if (auto it = desc.find("layer"); it != desc.end()) {
        // The integer test comes first, so 3.5 is refused and not cut to 3.
        if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 31)
            Fail(where + ": layer must be an integer 0..31");
        go.SetLayer(it->get<int>());
    }
}

// With mergeExisting, an entry edits the component of that type if the object has one and adds it
// otherwise. Without it, each entry adds a new component, so a plain object may hold several of
// one type. Transform is edited in both cases, because the object already has its own.
void ApplyComponents(GameObject& go, const json& list, LoadContext& ctx, bool mergeExisting) {
    if (!list.is_array()) Fail("object '" + go.name() + "': components must be a list");
    TypeRegistry& types = go.runtime().types();
    for (const json& desc : list) {
        if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
            Fail("object '" + go.name() + "': each component needs a \"type\"");
        std::string type = desc["type"].get<std::string>();
        Component* target = mergeExisting || type == "Transform" ? go.GetComponent(type) : nullptr;
        if (!target) {
            auto created = types.Create(type);
            if (!created) Fail("object '" + go.name() + "': unknown component type '" + type + "'");
            // The component joins its object before its fields are read, so Fields runs on an
            // attached component.
            target = &go.AddComponent(std::move(created));
        }
        ReadFields(*target, desc, ctx, go);
    }
}

// Each entry applies to the object at its "path" below root. Paths are looked up one entry at a
// time, so later entries see what earlier ones changed.
void ApplyOverrides(GameObject& root, const json& overrides, LoadContext& ctx) {
    if (!overrides.is_array()) Fail("object '" + root.name() + "': overrides must be a list");
    for (const json& o : overrides) {
        if (!o.is_object()) Fail("object '" + root.name() + "': an override is an object");
        auto pathIt = o.find("path");
        if (pathIt != o.end() && !pathIt->is_string()) Fail("object '" + root.name() + "': override path must be a string");
        std::string path = pathIt != o.end() ? pathIt->get<std::string>() : "";
        Transform* t = root.transform().Find(path);
        if (!t) Fail("object '" + root.name() + "': override path '" + path + "' not found");
        GameObject& go = t->gameObject();
        ApplyPlacement(go, o);
        if (auto it = o.find("components"); it != o.end()) {
            // The two forms differ when the component is missing. {"Light": {"range": 5}} only
            // edits and fails without a Light; a list of entries with "type" goes through
            // ApplyComponents and adds what is not there.
            if (it->is_object()) {
                for (auto& [type, fields] : it->items()) {
                    if (!fields.is_object()) Fail("object '" + go.name() + "': override of '" + type + "' must be an object");
                    Component* c = go.GetComponent(type);
                    if (!c) Fail("object '" + go.name() + "': override of missing component '" + type + "'");
                    ReadFields(*c, fields, ctx, go);
                }
            } else {
                ApplyComponents(go, *it, ctx, true);
            }
        }
        if (auto it = o.find("active"); it != o.end()) {
            if (!it->is_boolean()) Fail("object '" + go.name() + "': active must be true or false");
            go.SetActive(it->get<bool>());
        }
    }
}

// The fallback is used when the file gives no name, and it also identifies the object when the
// name is of the wrong kind.
std::string NameOf(const json& desc, const std::string& fallback) {
    auto it = desc.find("name");
    if (it == desc.end()) return fallback;
    if (!it->is_string()) Fail("object '" + fallback + "': name must be a string, not " + it->dump());
    return it->get<std::string>();
}

// Deeper than any real level or rig; a file nested further is refused before the stack runs out.
constexpr int kMaxObjectDepth = 100;

// Builds one object and then its children. The order of steps counts: overrides come after the
// children so their paths can reach them, and the object's own "active" comes last so it wins over
// an override of the same object. Callers hold activation, so nothing awakens half built.
GameObject& Build(Scene& scene, const json& desc, Transform* parent, LoadContext& ctx, int depth = 0) {
    if (!desc.is_object()) Fail("an object must be a JSON object");
    // The top object has depth 0, so 100 levels (0 to 99) are accepted and the next is refused.
    // Levels inside a prefab's own tree are not counted.
    if (depth >= kMaxObjectDepth)
        Fail("object '" + NameOf(desc, "GameObject") + "': children nested over " +
             std::to_string(kMaxObjectDepth) + " deep");
    GameObject* go = nullptr;
    if (auto it = desc.find("prefab"); it != desc.end()) {
        if (!it->is_string()) Fail("\"prefab\" must be a name");
        std::string prefab = it->get<std::string>();
        try {
            go = &scene.Instantiate(scene.runtime().prefabs().Get(prefab), parent);
        } catch (const SceneFileError&) {
            // Already the error type callers expect, so it passes unchanged; the handler below
            // converts other exceptions to that type.
            throw;
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        // Without a name of its own, the copy takes the prefab's name.
        go->SetName(NameOf(desc, prefab));
    } else {
        go = &scene.CreateGameObject(NameOf(desc, "GameObject"), parent);
    }
    if (auto it = desc.find("id"); it != desc.end()) {
        if (!it->is_string()) Fail("object '" + go->name() + "': id must be a string");
        ctx.ids[it->get<std::string>()] = go;
    }
    ApplyPlacement(*go, desc);
    // A prefab copy comes with components, so entries here adjust those; on a plain object they
    // add new ones.
    const bool isPrefab = desc.contains("prefab");
    if (auto it = desc.find("components"); it != desc.end()) ApplyComponents(*go, *it, ctx, isPrefab);
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) Fail("object '" + go->name() + "': children must be a list");
        for (const json& child : *it) Build(scene, child, &go->transform(), ctx, depth + 1);
    }
    if (auto it = desc.find("overrides"); it != desc.end()) ApplyOverrides(*go, *it, ctx);
    if (auto it = desc.find("active"); it != desc.end()) {
        if (!it->is_boolean()) Fail("object '" + go->name() + "': active must be true or false");
        go->SetActive(it->get<bool>());
    }
    return *go;
}

// Writes a tree in the shape Build reads. A prefab copy is written out in full, with nothing that
// links it to its prefab.
json DumpObject(const GameObject& go) {
    json j;
    j["name"] = go.name();
    j["id"] = std::to_string(go.GetInstanceID());
    j["tag"] = go.tag();
    j["layer"] = go.layer();
    j["active"] = go.activeSelf();
    const Transform& t = go.transform();
    j["position"] = json::array({t.localPosition().x, t.localPosition().y, t.localPosition().z});
    const Quaternion& q = t.localRotation();
    j["rotation"] = json::array({q.x, q.y, q.z, q.w});
    j["scale"] = json::array({t.localScale().x, t.localScale().y, t.localScale().z});
    json comps = json::array();
    for (auto& c : go.components()) {
        // The transform's state is already in position, rotation and scale above.
        if (c.get() == &go.transform()) continue;
        JsonWriter w;
        c->Fields(w);
        json fields = w.Result();
        // Set after the fields, so the component's type wins if a field is also called "type".
        fields["type"] = std::string(c->TypeName());
        comps.push_back(std::move(fields));
    }
    j["components"] = std::move(comps);
    json children = json::array();
    for (Transform* child : t.children()) children.push_back(DumpObject(child->gameObject()));
    j["children"] = std::move(children);
    return j;
}

}  // namespace

// With no folder given, a file that names a "base" is refused.
void SceneFile::Load(Scene& scene, const json& file) { Load(scene, file, {}); }

namespace {

// Failures to open or parse both become a SceneFileError that includes the path.
json ReadSceneJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot open scene file " + path.string());
    try {
        return json::parse(in);
    } catch (const json::exception& e) {
        Fail("scene file " + path.string() + ": " + e.what());
    }
}

void CheckSceneShape(const json& file) {
    if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array())
        Fail("a scene file is {\"objects\": [...]}");
}

// A file's "overrides" change objects built before them, its base's included (a level sets
// the kind on the shared interface): each entry names its "target" by id or /path and is
// otherwise an override as a placed prefab takes it.
void ApplyFileOverrides(const json& overrides, LoadContext& ctx) {
    if (!overrides.is_array()) Fail("\"overrides\" must be a list");
    for (const json& o : overrides) {
        if (!o.is_object() || !o.contains("target") || !o["target"].is_string())
            Fail("each scene override needs a \"target\" (an id or a /path)");
        const std::string target = o["target"].get<std::string>();
        // Resolved at once, unlike component references, so the target must be built by now: an
        // object of this file or of its bases.
        GameObject* go = ctx.ResolvePath(target);
        if (!go) Fail("override target '" + target + "' not found");
        // What remains is an ordinary override, whose "path", if given, starts from the target and
        // not from a scene root.
        json rest = o;
        rest.erase("target");
        ApplyOverrides(*go, json::array({rest}), ctx);
    }
}

// Builds the base chain first, then the file's own objects. `chain` holds the bases already
// being read, so a base that leads back to itself is an error rather than endless recursion.
void BuildWithBase(Scene& scene, const json& file, const std::filesystem::path& folder, LoadContext& ctx,
                   std::vector<std::string>& chain) {
    CheckSceneShape(file);
    if (auto it = file.find("base"); it != file.end()) {
        if (!it->is_string()) Fail("\"base\" must be a scene file name");
        const std::string name = it->get<std::string>();
        // A plain file name only: a base never reaches outside the scene folder.
        const std::filesystem::path rel(name);
        if (name.empty() || rel.has_parent_path() || rel.is_absolute() || name == "." || name == "..")
            Fail("base '" + name + "': expected a file name in the scene folder");
        if (folder.empty()) Fail("base '" + name + "': a scene given without its folder cannot have a base");
        // The file given to Load has no name here, so a loop through it shows one round later. If
        // a uses b and b uses a, the chain grows to b, a and the second b is refused.
        for (const auto& seen : chain)
            if (seen == name) Fail("base '" + name + "' leads back to itself");
        chain.push_back(name);
        const json base = ReadSceneJson(folder / rel);
        try {
            BuildWithBase(scene, base, folder, ctx, chain);
        } catch (const SceneFileError& e) {
            // Each level adds its own prefix, so the message spells out the route through the
            // bases to the faulty one.
            Fail("base " + name + ": " + e.what());
        }
        chain.pop_back();
    }
    // The base's objects already exist at this point, so they precede this file's in creation
    // order and its overrides can reach both.
    for (const json& desc : file["objects"]) ctx.roots.push_back(&Build(scene, desc, nullptr, ctx));
    if (auto it = file.find("overrides"); it != file.end()) ApplyFileOverrides(*it, ctx);
}

}  // namespace

// Activation stays held until references are set and checked, so components awaken with their
// fields wired. Every way out releases the hold exactly once; a missed release would keep the
// scene from awakening anything afterwards.
void SceneFile::Load(Scene& scene, const json& file, const std::filesystem::path& folder) {
    CheckSceneShape(file);
    LoadContext ctx{&scene, {}, {}};
    std::vector<std::string> chain;
    scene.HoldActivation();
    try {
        BuildWithBase(scene, file, folder, ctx, chain);
        ctx.ResolveAll();
    } catch (const json::exception& e) {
        // Released before Fail, which throws. That new exception leaves the function without
        // entering the catch-all below, so the hold is not released twice.
        scene.ReleaseActivation();
        Fail(std::string("a value of the wrong kind: ") + e.what());
    } catch (...) {
        scene.ReleaseActivation();
        throw;
    }
    scene.ReleaseActivation();
}

void SceneFile::LoadFile(Scene& scene, const std::string& path) {
    // Read outside the try because its errors already carry the path and would otherwise get the
    // prefix twice.
    const json file = ReadSceneJson(path);
    try {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // A bare "level.json" has an empty parent path, which Load would take as having no folder;
        // "." lets such a file still use a base next to it.
        Load(scene, file, folder.empty() ? std::filesystem::path(".") : folder);
    } catch (const SceneFileError& e) {
        Fail("scene file " + path + ": " + e.what());
    }
}

// Loads a single tree, with no base and no scene overrides. Ids cover only objects described here,
// while a "/path" can reach other roots of the scene.
GameObject& SceneFile::LoadObject(Scene& scene, const json& desc, Transform* parent) {
    LoadContext ctx{&scene, {}, {}};
    scene.HoldActivation();
    GameObject* go = nullptr;
    try {
        go = &Build(scene, desc, parent, ctx);
        // Listed even when it has a parent: for the checks it is the top of what was just built.
        ctx.roots.push_back(go);
        ctx.ResolveAll();
    } catch (const json::exception& e) {
        scene.ReleaseActivation();
        Fail(std::string("a value of the wrong kind: ") + e.what());
    } catch (...) {
        scene.ReleaseActivation();
        throw;
    }
    scene.ReleaseActivation();
    return *go;
}

json SceneFile::Dump(const GameObject& root) { return DumpObject(root); }

// Roots are written in the order roots() gives, so loading the dump creates them in that order
// again. The scene's name is written for information; Load does not read it.
json SceneFile::Dump(const Scene& scene) {
    json objects = json::array();
    for (GameObject* r : scene.roots()) objects.push_back(DumpObject(*r));
    return json{{"name", scene.name()}, {"objects", objects}};
}

}  // namespace engine
