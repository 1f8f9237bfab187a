#pragma once
// ClipBinding: one clip bound to the objects below an animated root. Resolves the clip's paths
// once, samples its transform curves into a PoseBuffer, writes its keyed fields and active flags,
// and fires its events between two play times.

#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/PoseBuffer.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

class ClipBinding {
public:
    // Missing paths are skipped quietly (a clip may serve several similar rigs).
    void Bind(std::shared_ptr<const AnimationClip> clip, GameObject& root, PoseBuffer& pose);
    void Reset();
    bool bound() const { return clip_ != nullptr; }
    const AnimationClip* clip() const { return clip_.get(); }

    // Clip time of a play time: wrapped when looping, else clamped to the length.
    float ClipTime(float playTime, bool loop) const;
    void SampleTransforms(float clipTime, PoseBuffer& pose) const;
    void ApplyProperties(float clipTime) const;

    // Calls every event whose play time lies in (from, to] ([from, to] with includeFrom) on the
    // receiver by name, in order, once per pass of a looping clip. Stops early when keepGoing()
    // turns false (an event that stopped or restarted the player).
    void FireEvents(float from, float to, bool includeFrom, bool loop, GameObject& receiver,
                    const std::function<bool()>& keepGoing) const;

    // The first event of the clip that no component of the receiver has a by-name method for,
    // as "event 'Name' at 0.5 s: ..."; empty when every event is answered.
    static std::string UnansweredEvent(const AnimationClip& clip, GameObject& receiver);

private:
    struct BoundTransform {
        int slot;
        const AnimationClip::TransformCurves* curves;
        // The angles turned into a rotation last: a channel that holds still (half of them in
        // play) is not worked out again.
        mutable bool turned = false;
        mutable Vector3 angles{0, 0, 0};
        mutable Quaternion rotation{1, 0, 0, 0};
    };
    struct BoundProperty {
        Ref<GameObject> target;
        const AnimationClip::PropertyCurve* curve;
    };
    struct BoundActive {
        Ref<GameObject> target;
        const AnimationClip::ActiveCurve* curve;
    };

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<BoundTransform> transforms_;
    std::vector<BoundProperty> properties_;
    std::vector<BoundActive> active_;
};

}  // namespace engine
