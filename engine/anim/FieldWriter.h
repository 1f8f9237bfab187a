#pragma once
// Writes keyed numbers into one reflected field of a component, found by name through its
// Fields() list: a float, int, bool, vector, colour or rotation (Euler degrees). "a.b" reaches
// field b of the record a. Lets clips animate any component without knowing its type.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace engine {

class Component;

class FieldWriter final : public FieldVisitor {
public:
    // Returns false when the component has no numeric field of that name.
    static bool Write(Component& component, std::string_view field, const float* values, int count);

    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, std::string&) override { Skip(name); }
    void Value(const char* name, Vector2& v) override;
    void Value(const char* name, Vector3& v) override;
    void Value(const char* name, Vector4& v) override;
    void Value(const char* name, Quaternion& v) override;
    void Value(const char* name, Color& v) override;
    void Value(const char* name, Gradient&) override { Skip(name); }
    void Value(const char* name, AnimationCurve&) override { Skip(name); }
    void Value(const char* name, Arg&) override { Skip(name); }
    void Reference(const char* name, RefBase&, RefAdapter) override { Skip(name); }
    size_t BeginList(const char* name, size_t size) override;
    void EndList() override { --listDepth_; }
    bool BeginRecord(const char* name) override;
    void EndRecord() override;

private:
    FieldWriter(std::string_view field, const float* values, int count)
        : target_(field), values_(values), count_(count) {}
    bool Matches(const char* name) const;
    void Skip(const char*) {}
    template <class V>
    void WriteComponents(V& v, int n);

    std::string_view target_;
    const float* values_;
    int count_;
    std::string prefix_;            // "record." while inside matching records
    std::vector<size_t> prefixLengths_;
    int listDepth_ = 0;
    bool written_ = false;
};

}  // namespace engine
