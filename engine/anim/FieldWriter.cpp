/*
 * Sets one named field by walking the component's own field list as a visitor. Write makes a
 * short-lived writer, and each reported field is compared with the target name; the first match
 * takes the numbers and sets written_, which makes later comparisons fail. BeginRecord extends the
 * prefix when a record lies on the way to the target, and EndRecord cuts it back.
 */
#include "engine/anim/FieldWriter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/math/Mathf.h"

namespace engine {

bool FieldWriter::Write(Component& component, std::string_view field, const float* values, int count) {
    if (field.empty() || count < 1) return false;
    FieldWriter w(field, values, count);
    component.Fields(w);
    return w.written_;
}

bool FieldWriter::Matches(const char* name) const {
    if (written_ || listDepth_ > 0 || !name) return false;
    std::string_view n(name);
    // For target "a.b" inside record a, the prefix is "a." and the name "b": the sizes agree (3 =
    // 2 + 1), the prefix fits and the rest equals the name.
    return target_.size() == prefix_.size() + n.size() && target_.starts_with(prefix_) &&
           target_.substr(prefix_.size()) == n;
}

void FieldWriter::Value(const char* name, bool& v) {
    if (!Matches(name)) return;
    v = values_[0] > 0.5f;
    written_ = true;
}

void FieldWriter::Value(const char* name, int& v) {
    if (!Matches(name)) return;
    // The clamp comes before rounding so that the result fits a 32-bit int; halves round away from
    // zero, so 2.5 becomes 3.
    v = static_cast<int>(std::lround(std::clamp(values_[0], -2.0e9f, 2.0e9f)));
    written_ = true;
}

void FieldWriter::Value(const char* name, float& v) {
    if (!Matches(name)) return;
    v = values_[0];
    written_ = true;
}

// Fewer keyed numbers than components leave the rest as they are.
template <class V>
void FieldWriter::WriteComponents(V& v, int n) {
    for (int i = 0; i < std::min(n, count_); ++i) v[i] = values_[i];
    written_ = true;
}

void FieldWriter::Value(const char* name, Vector2& v) {
    if (Matches(name)) WriteComponents(v, 2);
}

void FieldWriter::Value(const char* name, Vector3& v) {
    if (Matches(name)) WriteComponents(v, 3);
}

void FieldWriter::Value(const char* name, Vector4& v) {
    if (Matches(name)) WriteComponents(v, 4);
}

void FieldWriter::Value(const char* name, Quaternion& v) {
    if (!Matches(name)) return;
    // Unlike the vectors, angles that are not keyed become 0, since the whole rotation is
    // replaced: a single 90 gives Euler (90, 0, 0).
    Vector3 e(0.0f);
    for (int i = 0; i < std::min(3, count_); ++i) e[i] = values_[i];
    v = Quat::Euler(e);
    written_ = true;
}

void FieldWriter::Value(const char* name, Color& v) {
    if (!Matches(name)) return;
    float* c[4] = {&v.r, &v.g, &v.b, &v.a};
    for (int i = 0; i < std::min(4, count_); ++i) *c[i] = values_[i];
    written_ = true;
}

size_t FieldWriter::BeginList(const char*, size_t size) {
    // A depth rather than a flag, so that leaving an inner list does not reopen matching inside
    // the outer one.
    ++listDepth_;
    return size;  // never resize: only single named fields are written
}

bool FieldWriter::BeginRecord(const char* name) {
    if (written_ || listDepth_ > 0 || !name) return false;
    // The dot ends the record's name, so a record "arm" does not accept the target "armor.x".
    std::string next = prefix_ + name + ".";
    if (!target_.starts_with(next)) return false;
    prefixLengths_.push_back(prefix_.size());
    prefix_ = std::move(next);
    return true;
}

void FieldWriter::EndRecord() {
    if (prefixLengths_.empty()) return;
    prefix_.resize(prefixLengths_.back());
    prefixLengths_.pop_back();
}

}  // namespace engine
