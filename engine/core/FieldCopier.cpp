/*
 * Copies field values between two components by walking Fields() twice. Recorder puts the source's
 * values on a flat tape, then Player walks the target and takes them off in the same order.
 * Matching is by position, not by field name, so both components must visit the same sequence.
 * References go through the remap on the way out, so links to copied objects can lead to their
 * copies.
 */
#include "engine/core/FieldCopier.h"

#include <variant>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

namespace {

using TapeValue = std::variant<bool, int, float, std::string, Vector2, Vector3, Vector4, Quaternion,
                               Color, Gradient, AnimationCurve, Arg, Object*, size_t>;

// A new kind of field value needs an overload here, a matching one in Player and a place in
// TapeValue.
class Recorder final : public FieldVisitor {
public:
    explicit Recorder(std::vector<TapeValue>& t) : tape(t) {}
    std::vector<TapeValue>& tape;
    void Value(const char*, bool& v) override { tape.emplace_back(v); }
    void Value(const char*, int& v) override { tape.emplace_back(v); }
    void Value(const char*, float& v) override { tape.emplace_back(v); }
    void Value(const char*, std::string& v) override { tape.emplace_back(v); }
    void Value(const char*, Vector2& v) override { tape.emplace_back(v); }
    void Value(const char*, Vector3& v) override { tape.emplace_back(v); }
    void Value(const char*, Vector4& v) override { tape.emplace_back(v); }
    void Value(const char*, Quaternion& v) override { tape.emplace_back(v); }
    void Value(const char*, Color& v) override { tape.emplace_back(v); }
    void Value(const char*, Gradient& v) override { tape.emplace_back(v); }
    void Value(const char*, AnimationCurve& v) override { tape.emplace_back(v); }
    void Value(const char*, Arg& v) override { tape.emplace_back(v); }
    // Kept as a bare pointer, so the tape should be played before the objects can go away.
    void Reference(const char*, RefBase& r, RefAdapter) override { tape.emplace_back(r.GetObject()); }
    size_t BeginList(const char*, size_t size) override {
        // The length takes a tape entry of its own, ahead of the elements.
        tape.emplace_back(size);
        return size;
    }
    void EndList() override {}
    // Records add no entry; their members lie directly on the tape.
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}
};

class Player final : public FieldVisitor {
public:
    Player(const std::vector<TapeValue>& tape, const ObjectRemap& remap) : tape_(tape), remap_(remap) {}
    void Value(const char*, bool& v) override { Take(v); }
    void Value(const char*, int& v) override { Take(v); }
    void Value(const char*, float& v) override { Take(v); }
    void Value(const char*, std::string& v) override { Take(v); }
    void Value(const char*, Vector2& v) override { Take(v); }
    void Value(const char*, Vector3& v) override { Take(v); }
    void Value(const char*, Vector4& v) override { Take(v); }
    void Value(const char*, Quaternion& v) override { Take(v); }
    void Value(const char*, Color& v) override { Take(v); }
    void Value(const char*, Gradient& v) override { Take(v); }
    void Value(const char*, AnimationCurve& v) override { Take(v); }
    void Value(const char*, Arg& v) override { Take(v); }
    void Reference(const char*, RefBase& r, RefAdapter adapt) override {
        Object* target = nullptr;
        Take(target);
        // Targets missing from the map stay as they are, so references to objects outside the
        // copied set are kept. The map is searched before adapting because it is keyed by the
        // pointers Recorder stored.
        if (auto it = remap_.find(target); it != remap_.end()) target = it->second;
        r.SetRaw(adapt(target));
    }
    size_t BeginList(const char*, size_t size) override {
        // The recorded length replaces the target's own: a source list of 3 and a target list of 1
        // give 3.
        Take(size);
        return size;
    }
    void EndList() override {}
    bool BeginRecord(const char*) override { return true; }
    void EndRecord() override {}

private:
    template <class T>
    void Take(T& out) {
        // Both sides are the same type, so the sequence matches; a mismatch leaves the value.
        if (pos_ < tape_.size())
            if (auto* v = std::get_if<T>(&tape_[pos_])) out = *v;
        // Moves on even after a mismatch, so one wrong entry does not shift those that follow.
        ++pos_;
    }
    const std::vector<TapeValue>& tape_;
    const ObjectRemap& remap_;
    size_t pos_ = 0;
};

}  // namespace

struct FieldCopier::Tape {
    std::vector<TapeValue> values;
};

FieldCopier::FieldCopier() : tape_(std::make_unique<Tape>()) {}
// Defaulted here because unique_ptr needs the complete Tape to delete it.
FieldCopier::~FieldCopier() = default;

void FieldCopier::Copy(Component& from, Component& to, const ObjectRemap& remap) {
    // Clearing keeps the vector's memory, so one FieldCopier can make many copies with fewer
    // allocations.
    tape_->values.clear();
    Recorder rec(tape_->values);
    from.Fields(rec);
    Player play(tape_->values, remap);
    to.Fields(play);
}

// Builds a new tape for each call; for many copies, keep a FieldCopier instead.
void CopyFields(Component& from, Component& to, const ObjectRemap& remap) { FieldCopier().Copy(from, to, remap); }

}  // namespace engine
