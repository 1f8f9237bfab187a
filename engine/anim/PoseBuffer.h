#pragma once
// PoseBuffer: the transforms one animation player drives, each with its rest pose (captured when
// first bound), the sampled pose of this frame and the pose a crossfade starts from. Channels a
// clip does not key fall back to the rest pose while blending, so a bone animated by one state
// and not by the next eases home instead of freezing.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"

namespace engine {

class PoseBuffer {
public:
    enum Channel : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };
    struct Values {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        uint8_t mask = 0;
    };
    struct Slot {
        Ref<Transform> target;
        Values rest;
        Values sample;  // this frame's clip values
        Values from;    // the pose a crossfade starts from
        Values last;    // what was written last
    };

    // The slot of a transform, created (and its rest pose captured) on first use.
    int SlotFor(Transform& t);
    Slot& slot(int i) { return slots_[static_cast<size_t>(i)]; }
    const Slot& slot(int i) const { return slots_[static_cast<size_t>(i)]; }
    size_t size() const { return slots_.size(); }

    void ClearSamples();
    // Remembers the last written pose as the start of a crossfade.
    void BeginCrossfade();
    // Writes sample blended from `from` by weight (1 = the sample alone). With includeFrom, the
    // channels only `from` has are written too (towards rest), which a crossfade needs.
    void Apply(float weight, bool includeFrom);

private:
    std::vector<Slot> slots_;
};

}  // namespace engine
