#pragma once
// JointLimitPairs: which bones of a jointed body can never touch one another, however its ball
// joints turn within their limits. Each bone is bounded by a swept sphere (a segment with a
// radius) around its collider. The search splits the joint ranges into boxes and proves a box
// apart with a bound on how far turns within it can move the bones, so a pair is only reported
// apart when no pose in the ranges (widened by a slack, as joints give a little) brings the two
// within the margin. Pairs it cannot settle within its budget count as touching.

#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

class JointLimitPairs {
public:
    struct Bone {
        int parent = -1;           // the bone it is jointed to; -1: none (free, or the root)
        Vector3 offset{0.0f};      // its origin, the joint's pivot, in the parent's frame at rest
        Vector3 a{0.0f}, b{0.0f};  // the segment of its swept sphere, in its own frame
        float radius = 0;
        // Its turn against the parent (degrees): about X from low to high, then swung about Y
        // by up to swing1 and about Z by up to swing2.
        float low = 0, high = 0, swing1 = 0, swing2 = 0;
    };
    struct Pair {
        int a = 0, b = 0;         // a < b
        std::vector<int> joints;  // the bones whose joints keep them apart
    };
    struct Settings {
        float margin = 0.03f;       // metres: closer than this counts as touching
        float slackDegrees = 10;    // how far past its limits a joint may be pushed
        int maxJoints = 2;          // longer chains count as touching (4 at most)
        int budget = 3000;          // poses tried per pair
    };

    // Every pair of bones not jointed directly to each other that the limits keep apart.
    static std::vector<Pair> Apart(const std::vector<Bone>& bones, const Settings& settings);
    static std::vector<Pair> Apart(const std::vector<Bone>& bones) { return Apart(bones, Settings{}); }
    // Nearest distance between two swept spheres (negative when they overlap).
    static float Distance(const Vector3& a0, const Vector3& a1, float ra, const Vector3& b0, const Vector3& b1,
                          float rb);
};

}  // namespace engine
