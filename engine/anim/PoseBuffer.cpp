/*
 * Mixes sampled channels with the starting pose of a crossfade and writes the result to the
 * transforms. Each frame the caller clears the samples, fills in values with their mask bits, then
 * calls Apply, which also records what it wrote; BeginCrossfade copies that record, so it needs an
 * earlier Apply to have something to fade from.
 */
#include "engine/anim/PoseBuffer.h"

#include "engine/math/Mathf.h"

namespace engine {

// Slots are never erased, so a returned index stays in place; it passes to another transform only
// once its own is gone.
int PoseBuffer::SlotFor(Transform& t) {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].target.get() == &t) return static_cast<int>(i);
    // Forget slots whose transform is gone before growing.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].target) {
            // A fresh slot drops the old transform's from and last poses, which would otherwise
            // leak into the new one's crossfade.
            slots_[i] = Slot{};
            slots_[i].target = &t;
            slots_[i].rest = {t.localPosition(), t.localRotation(), t.localScale(), 0};
            return static_cast<int>(i);
        }
    Slot s;
    s.target = &t;
    s.rest = {t.localPosition(), t.localRotation(), t.localScale(), 0};
    slots_.push_back(s);
    return static_cast<int>(slots_.size() - 1);
}

void PoseBuffer::ClearSamples() {
    for (Slot& s : slots_) s.sample.mask = 0;
}

void PoseBuffer::BeginCrossfade() {
    for (Slot& s : slots_) s.from = s.last;
}

void PoseBuffer::Apply(float weight, bool includeFrom) {
    float w = Mathf::Clamp01(weight);
    for (Slot& s : slots_) {
        Transform* t = s.target.get();
        if (!t) continue;
        uint8_t mask = s.sample.mask;
        if (includeFrom) mask |= s.from.mask;
        if (!mask) continue;
        const Values& a = s.from;
        const Values& b = s.sample;
        // A side without the channel stands at rest: from x = 4, rest x = 0 and no sampled
        // position give x = 3 at weight 0.25.
        auto pick = [&](const Values& v, Channel c) -> const Values& { return (v.mask & c) ? v : s.rest; };
        Values out;
        out.mask = mask;
        if (mask & kPosition) {
            out.position = Vec::LerpUnclamped(pick(a, kPosition).position, pick(b, kPosition).position, w);
            t->SetLocalPosition(out.position);
        }
        if (mask & kRotation) {
            out.rotation = w >= 1 ? pick(b, kRotation).rotation
                                  : Quat::Slerp(pick(a, kRotation).rotation, pick(b, kRotation).rotation, w);
            t->SetLocalRotation(out.rotation);
        }
        if (mask & kScale) {
            out.scale = Vec::LerpUnclamped(pick(a, kScale).scale, pick(b, kScale).scale, w);
            t->SetLocalScale(out.scale);
        }
        // Only the channels in mask count as written; slots skipped above keep their earlier
        // record.
        s.last = out;
    }
}

}  // namespace engine
