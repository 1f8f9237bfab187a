#pragma once
// Reflection: each component lists its fields once in Fields(FieldVisitor&). The same list loads
// scenes and prefabs from JSON, clones objects for Instantiate and dumps state as JSON.
//
//   void Fields(engine::FieldVisitor& v) override {
//       Base::Fields(v);
//       VISIT(v, speed);
//       VISIT(v, target);
//       VISIT_INDEX(v, slot);   // an int that indexes a list: never negative
//   }
//
// Every reflected enum says which values it has, beside its declaration, so a loader refuses a
// number no enumerator carries (a hidden friend for an enum in a class, a function otherwise):
//
//   enum class Kind { Normal = 0, Giant = 1 };
//   friend constexpr engine::EnumRange EnumRangeOf(Kind) { return {Kind::Normal, Kind::Giant}; }

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/EnumRange.h"
#include "engine/core/Methods.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/MathTypes.h"

namespace engine {

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, Vector2& v) = 0;
    virtual void Value(const char* name, Vector3& v) = 0;
    virtual void Value(const char* name, Vector4& v) = 0;
    virtual void Value(const char* name, Quaternion& v) = 0;
    virtual void Value(const char* name, Color& v) = 0;
    virtual void Value(const char* name, Gradient& v) = 0;
    virtual void Value(const char* name, AnimationCurve& v) = 0;
    virtual void Value(const char* name, Arg& v) = 0;
    virtual void Reference(const char* name, RefBase& ref, RefAdapter adapt) = 0;
    // An enum's value and the values it may take; a loader refuses any other.
    virtual void EnumValue(const char* name, int& v, EnumRange range) {
        (void)range;
        Value(name, v);
    }
    // An int that indexes a list; a loader refuses a negative one.
    virtual void Index(const char* name, int& v) { Value(name, v); }
    // Lists: BeginList gets the current size and returns the size to use (a loader returns the
    // stored length); the elements follow with a null name.
    virtual size_t BeginList(const char* name, size_t size) = 0;
    virtual void EndList() = 0;
    // Nested value records; false skips the record (nothing stored for it).
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

inline void Visit(FieldVisitor& v, const char* n, bool& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, int& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, float& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, std::string& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Vector2& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Vector3& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Vector4& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Quaternion& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Color& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Gradient& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, AnimationCurve& x) { v.Value(n, x); }
inline void Visit(FieldVisitor& v, const char* n, Arg& x) { v.Value(n, x); }

template <class T>
void Visit(FieldVisitor& v, const char* n, Ref<T>& r) {
    v.Reference(n, r, &Ref<T>::Adapt);
}

// EnumRangeOf is found beside the enum (see the top of this file).
template <class E>
    requires std::is_enum_v<E>
void Visit(FieldVisitor& v, const char* n, E& e) {
    int i = static_cast<int>(e);
    v.EnumValue(n, i, EnumRangeOf(e));
    e = static_cast<E>(i);
}

template <HasFields T>
void Visit(FieldVisitor& v, const char* n, T& record) {
    if (v.BeginRecord(n)) {
        record.Fields(v);
        v.EndRecord();
    }
}

template <class T>
void Visit(FieldVisitor& v, const char* n, std::vector<T>& list) {
    size_t size = v.BeginList(n, list.size());
    if constexpr (std::is_same_v<T, bool>) {
        list.resize(size);
        for (size_t i = 0; i < size; ++i) {
            bool b = list[i];
            v.Value(nullptr, b);
            list[i] = b;
        }
    } else {
        list.resize(size);
        for (auto& item : list) Visit(v, nullptr, item);
    }
    v.EndList();
}

template <class T, size_t N>
void Visit(FieldVisitor& v, const char* n, std::array<T, N>& list) {
    size_t size = v.BeginList(n, N);
    for (size_t i = 0; i < N && i < size; ++i) Visit(v, nullptr, list[i]);
    v.EndList();
}

}  // namespace engine

#define VISIT(visitor, field) ::engine::Visit((visitor), #field, field)
#define VISIT_INDEX(visitor, field) (visitor).Index(#field, field)
