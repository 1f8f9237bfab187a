/*
 * Creates components by registered type name and sets single fields by name through reflection.
 * Each setter builds a short-lived Assigner holding the wanted field name, kind and value, passes
 * it to the component's Fields walk and reports whether the visitor found a match. Only top-level
 * fields count: the visitor tracks list and record nesting and ignores equal names deeper down.
 * Lists are passed by pointer, so the caller's vector has to outlive just that one call.
 */
#include "content/LateComponents.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {

using engine::Object;

// Walks a component's field list and writes one top-level field of the wanted name.
class Assigner final : public engine::FieldVisitor {
public:
    enum class Kind { Reference, References, Float, Int, Vector, String, Strings };
    Assigner(std::string_view field, Kind kind) : field_(field), kind_(kind) {}

    Object* target = nullptr;
    // For References this must point to a vector before Fields runs, and texts likewise for
    // Strings, as BeginList takes the size from them.
    const std::vector<Object*>* targets = nullptr;
    const std::vector<std::string>* texts = nullptr;
    float number = 0;
    int integer = 0;
    engine::Vector3 vector{0.0f};
    std::string text;
    bool done = false;

    void Value(const char* n, bool&) override { (void)n; }
    void Value(const char* n, int& v) override {
        if (Match(n, Kind::Int)) v = integer, done = true;
    }
    void Value(const char* n, float& v) override {
        if (Match(n, Kind::Float)) v = number, done = true;
    }
    void Value(const char* n, std::string& v) override {
        if (inList_ && depth_ == 1 && !n && kind_ == Kind::Strings) {
            if (element_ < texts->size()) v = (*texts)[element_];
            ++element_;
            done = true;
        } else if (Match(n, Kind::String)) {
            v = text, done = true;
        }
    }
    void Value(const char*, engine::Vector2&) override {}
    void Value(const char* n, engine::Vector3& v) override {
        if (Match(n, Kind::Vector)) v = vector, done = true;
    }
    void Value(const char*, engine::Vector4&) override {}
    void Value(const char*, engine::Quaternion&) override {}
    void Value(const char*, engine::Color&) override {}
    void Value(const char*, engine::Gradient&) override {}
    void Value(const char*, engine::AnimationCurve&) override {}
    void Value(const char*, engine::Arg&) override {}
    void Reference(const char* n, engine::RefBase& ref, engine::RefAdapter adapt) override {
        if (inList_ && depth_ == 1 && !n && kind_ == Kind::References) {
            if (element_ < targets->size()) ref.SetRaw(adapt((*targets)[element_]));
            ++element_;
            done = true;
        } else if (Match(n, Kind::Reference)) {
            // done records that the field was found, whatever adapt makes of the target.
            ref.SetRaw(adapt(target));
            done = true;
        }
    }
    size_t BeginList(const char* n, size_t size) override {
        ++depth_;
        // depth_ was raised just above, so 1 means the outermost list. Returning the source size
        // in place of the current one asks the walk for that many elements: three targets give
        // element_ 0 to 2.
        if (depth_ == 1 && recordDepth_ == 0 && n && field_ == n &&
            (kind_ == Kind::References || kind_ == Kind::Strings)) {
            inList_ = true;
            element_ = 0;
            return kind_ == Kind::References ? targets->size() : texts->size();
        }
        return size;
    }
    void EndList() override {
        // Closing an inner list leaves inList_ set, since the wanted outer list is still being
        // walked.
        if (depth_ == 1) inList_ = false;
        --depth_;
    }
    bool BeginRecord(const char*) override {
        ++recordDepth_;
        return true;
    }
    void EndRecord() override { --recordDepth_; }

private:
    bool Match(const char* n, Kind kind) const {
        // List elements come with a null name, which must not reach the string_view comparison, so
        // n is tested first. The kind must match too: SetInt on a float field changes nothing and
        // returns false.
        return kind == kind_ && n && depth_ == 0 && recordDepth_ == 0 && field_ == n;
    }
    std::string_view field_;
    Kind kind_;
    int depth_ = 0, recordDepth_ = 0;
    bool inList_ = false;
    size_t element_ = 0;
};

}  // namespace

engine::Component* LateComponents::Add(engine::GameObject& go, std::string_view typeName) {
    auto c = go.runtime().types().Create(typeName);
    if (!c) return nullptr;
    // The object takes over the component, so the pointer comes from the reference AddComponent
    // returns and not from the moved-from c.
    return &go.AddComponent(std::move(c));
}

bool LateComponents::SetReference(engine::Component& c, std::string_view field, Object* target) {
    Assigner a(field, Assigner::Kind::Reference);
    a.target = target;
    c.Fields(a);
    return a.done;
}

bool LateComponents::SetReferences(engine::Component& c, std::string_view field, const std::vector<Object*>& targets) {
    Assigner a(field, Assigner::Kind::References);
    a.targets = &targets;
    c.Fields(a);
    // An empty list has no element to visit, so done stays false; the second test reports that
    // case as success.
    return a.done || targets.empty();
}

bool LateComponents::SetFloat(engine::Component& c, std::string_view field, float value) {
    Assigner a(field, Assigner::Kind::Float);
    a.number = value;
    c.Fields(a);
    return a.done;
}

bool LateComponents::SetInt(engine::Component& c, std::string_view field, int value) {
    Assigner a(field, Assigner::Kind::Int);
    a.integer = value;
    c.Fields(a);
    return a.done;
}

bool LateComponents::SetVector(engine::Component& c, std::string_view field, const engine::Vector3& value) {
    Assigner a(field, Assigner::Kind::Vector);
    a.vector = value;
    c.Fields(a);
    return a.done;
}

bool LateComponents::SetString(engine::Component& c, std::string_view field, std::string_view value) {
    Assigner a(field, Assigner::Kind::String);
    a.text = std::string(value);
    c.Fields(a);
    return a.done;
}

bool LateComponents::SetStrings(engine::Component& c, std::string_view field, const std::vector<std::string>& values) {
    Assigner a(field, Assigner::Kind::Strings);
    a.texts = &values;
    c.Fields(a);
    return a.done || values.empty();
}
