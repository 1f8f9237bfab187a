#pragma once
// AnimationClip: keyed local placement of objects below the animated root (by child path, "" =
// the root itself), keyed fields of their components, keyed active flags, and events (a by-name
// call at a time). Loaded from JSON; the format is described in content/animations/README.md.

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/KeyframeTrack.h"
#include "engine/core/Methods.h"

namespace engine {

struct AnimationFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AnimationClip {
public:
    struct TransformCurves {
        std::string path;
        KeyframeTrack position{3};
        KeyframeTrack rotation{3};  // Euler degrees, interpolated per angle (so spins past 180 work)
        KeyframeTrack scale{3};
    };
    struct PropertyCurve {
        std::string path;
        std::string component;  // type name, e.g. "Image"
        std::string field;      // reflected field name; "a.b" reaches into a record
        KeyframeTrack values;
    };
    struct ActiveCurve {
        std::string path;
        KeyframeTrack values{1, KeyframeTrack::Interpolation::Step};
    };
    struct Event {
        float time = 0;
        std::string method;
        Arg argument;
    };

    std::string name;
    float length = 0;
    bool loop = false;
    // Keyed placement is an offset from the rest pose: position added, rotation applied after the
    // rest rotation, scale multiplied. Keeps humanoid clips independent of the rig's proportions.
    bool relative = false;
    std::vector<TransformCurves> transforms;
    std::vector<PropertyCurve> properties;
    std::vector<ActiveCurve> active;
    std::vector<Event> events;  // sorted by time

    // Throws AnimationFormatError naming the clip and the offending entry.
    static AnimationClip FromJson(const nlohmann::json& desc);
};

}  // namespace engine
