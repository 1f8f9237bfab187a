/*
 * Finds pairs of bones in a jointed skeleton that cannot come within a margin of each other at any
 * pose their joint limits allow. Apart picks the candidate pairs and works out how far each joint
 * can move the end segments. ProvenApart then searches the space of joint turns by branch and
 * bound: it measures the distance at a box's centre, subtracts the most the box could change it,
 * and halves boxes that stay undecided. A pair is reported only on proof, so running out of budget
 * counts as not apart.
 */
#include "engine/physics/JointLimitPairs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Turns is a fixed array of 3 * 4 = 12 floats, so Apart must skip longer chains before anything
// indexes it.
constexpr int kMostJoints = 4;
using Turns = std::array<float, 3 * kMostJoints>;

// The ranges of every joint between the two bones: three turns per joint.
struct Search {
    const std::vector<JointLimitPairs::Bone>& bones;
    int endA = 0, endB = 0;         // the pair
    std::vector<int> sideA, sideB;  // the joints from their common ancestor down to each (may be empty)
    std::vector<float> reach;       // per joint: how far its turn can move the end segment (m/rad)
    int joints() const { return static_cast<int>(sideA.size() + sideB.size()); }

    // Joints are numbered with side A first, then side B; turns and reach use the same numbering.
    int BoneOfJoint(int k) const {
        int na = static_cast<int>(sideA.size());
        return k < na ? sideA[k] : sideB[k - na];
    }

    // Twist about X is applied first, then a swing whose rotation vector lies in the YZ plane. A
    // near-zero swing has no usable axis, and dividing by its length would fail.
    static Quaternion Turn(const float* t) {
        Quaternion twist = glm::angleAxis(t[0], Vector3(1, 0, 0));
        Vector3 swing(0, t[1], t[2]);
        float angle = glm::length(swing);
        if (angle < 1e-7f) return twist;
        return glm::angleAxis(angle, swing / angle) * twist;
    }

    // Walks down from the common ancestor, in whose frame both ends are placed. Each offset is
    // turned by the joints above it, not by its own. An empty chain leaves the end bone at the
    // origin, as when it is the ancestor itself.
    void EndSegment(const std::vector<int>& chain, int endBone, const float* turns, Vector3& s0, Vector3& s1) const {
        Vector3 p(0.0f);
        Quaternion q(1, 0, 0, 0);
        for (size_t n = 0; n < chain.size(); ++n) {
            p += q * bones[chain[n]].offset;
            q = q * Turn(turns + 3 * n);
        }
        const auto& end = bones[endBone];
        s0 = p + q * end.a;
        s1 = p + q * end.b;
    }

    float DistanceAt(const Turns& turns) const {
        Vector3 a0(0.0f), a1(0.0f), b0(0.0f), b1(0.0f);
        EndSegment(sideA, endA, turns.data(), a0, a1);
        EndSegment(sideB, endB, turns.data() + 3 * sideA.size(), b0, b1);
        return JointLimitPairs::Distance(a0, a1, bones[endA].radius, b0, b1, bones[endB].radius);
    }

    // How far the two segments can come from where they are at the box's centre.
    float Spread(const Turns& lo, const Turns& hi) const {
        // Half widths, as poses are measured from the centre. With reach 0.5, a twist half width
        // of 0.2 and swing half widths of 0.3 and 0.4, the joint adds 0.5 * (0.2 + 0.5) = 0.35.
        float e = 0;
        for (int k = 0; k < joints(); ++k) {
            float h0 = (hi[3 * k] - lo[3 * k]) * 0.5f;
            float h1 = (hi[3 * k + 1] - lo[3 * k + 1]) * 0.5f;
            float h2 = (hi[3 * k + 2] - lo[3 * k + 2]) * 0.5f;
            // A swing of rotation vector v moves no point farther than |v| radians of arc.
            e += reach[k] * (h0 + std::sqrt(h1 * h1 + h2 * h2));
        }
        return e;
    }
};

struct Box {
    Turns lo{}, hi{};
    float distance = 0, spread = 0;
    // No pose in the box is closer than this. A centre distance of 0.30 with spread 0.35 gives
    // -0.05, which settles nothing, so the box must be split.
    float bound() const { return distance - spread; }
};

// priority_queue puts the greatest element on top, so the reversed comparison brings up the box
// with the smallest bound.
struct FarthestLast {
    bool operator()(const Box& x, const Box& y) const { return x.bound() > y.bound(); }
};

// Chain from bone i up to (not including) ancestor; empty when ancestor is not above i.
std::vector<int> ChainBelow(const std::vector<JointLimitPairs::Bone>& bones, int i, int ancestor) {
    std::vector<int> chain;
    for (int b = i; b != ancestor; b = bones[b].parent) {
        // Stops when the walk passes the root, or when parent links form a loop.
        if (b < 0 || chain.size() > bones.size()) return {};
        chain.push_back(b);
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// The first match going up from i is the nearest shared ancestor, and may be i or j itself. The
// step counts end the walk if parents loop.
int CommonAncestor(const std::vector<JointLimitPairs::Bone>& bones, int i, int j) {
    for (int a = i, steps = 0; a >= 0 && steps <= static_cast<int>(bones.size()); a = bones[a].parent, ++steps)
        for (int b = j, s2 = 0; b >= 0 && s2 <= static_cast<int>(bones.size()); b = bones[b].parent, ++s2)
            if (a == b) return a;
    return -1;
}

// False means only that no proof was found, not that the bones touch.
bool ProvenApart(const Search& s, const JointLimitPairs::Settings& settings) {
    const float slack = settings.slackDegrees * Mathf::Deg2Rad;
    Box first;
    const int dims = 3 * s.joints();
    for (int k = 0; k < s.joints(); ++k) {
        const auto& b = s.bones[s.BoneOfJoint(k)];
        // The larger swing serves both swing axes, so the box covers the limits whichever way they
        // are assigned. Twist limits of -20 and 70 with 5 degrees of slack become -25 to 75, in
        // either order.
        float swing = std::max(std::abs(b.swing1), std::abs(b.swing2)) * Mathf::Deg2Rad + slack;
        float lo = std::min(b.low, b.high) * Mathf::Deg2Rad - slack;
        float hi = std::max(b.low, b.high) * Mathf::Deg2Rad + slack;
        first.lo[3 * k] = lo;
        first.lo[3 * k + 1] = first.lo[3 * k + 2] = -swing;
        first.hi[3 * k] = hi;
        first.hi[3 * k + 1] = first.hi[3 * k + 2] = swing;
    }
    Turns centre{};
    int tried = 0;
    auto measure = [&](Box& box) {
        for (int d = 0; d < dims; ++d) centre[d] = (box.lo[d] + box.hi[d]) * 0.5f;
        box.distance = s.DistanceAt(centre);
        box.spread = s.Spread(box.lo, box.hi);
        ++tried;
    };
    std::priority_queue<Box, std::vector<Box>, FarthestLast> open;
    measure(first);
    open.push(first);
    while (!open.empty()) {
        Box box = open.top();
        open.pop();
        if (box.distance < settings.margin) return false;  // a pose within the limits touches
        if (box.bound() >= settings.margin) continue;       // nothing in this box comes close
        if (tried >= settings.budget) return false;
        // Halve the range whose turns move the segments most.
        int widest = 0;
        float most = -1;
        // Width is weighted by reach, since a wide range on a joint that barely moves the segment
        // adds little spread.
        for (int d = 0; d < dims; ++d) {
            float w = (box.hi[d] - box.lo[d]) * s.reach[d / 3];
            if (w > most) most = w, widest = d;
        }
        float mid = (box.lo[widest] + box.hi[widest]) * 0.5f;
        Box low = box, high = box;
        low.hi[widest] = mid;
        high.lo[widest] = mid;
        measure(low);
        measure(high);
        open.push(low);
        open.push(high);
    }
    return true;
}

}  // namespace

// Gives the gap between two capsules, negative when they overlap. Either segment may shrink to a
// point, which is handled apart to avoid dividing by zero.
float JointLimitPairs::Distance(const Vector3& p1, const Vector3& q1, float ra, const Vector3& p2, const Vector3& q2,
                                float rb) {
    // Closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float kTiny = 1e-12f;
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        s = t = 0;
    } else if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // Parallel segments have no unique closest pair, so s starts at 0 and the clamping of
            // t corrects it. For x from 0 to 1 against x from 2 to 3, t comes out as -2, is set to
            // 0, and s becomes 1: a gap of 1 before the radii.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return glm::length((p1 + d1 * s) - (p2 + d2 * t)) - ra - rb;
}

std::vector<JointLimitPairs::Pair> JointLimitPairs::Apart(const std::vector<Bone>& bones, const Settings& settings) {
    std::vector<Pair> apart;
    const int n = static_cast<int>(bones.size());
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (bones[i].parent == j || bones[j].parent == i) continue;  // the joint between them decides
            const int top = CommonAncestor(bones, i, j);
            if (top < 0) continue;  // not jointed together at all
            Search s{bones, i, j, ChainBelow(bones, i, top), ChainBelow(bones, j, top), {}};
            if (s.joints() > std::min(settings.maxJoints, kMostJoints)) continue;
            for (int side = 0; side < 2; ++side) {
                const std::vector<int>& chain = side == 0 ? s.sideA : s.sideB;
                const Bone& end = bones[side == 0 ? i : j];
                // The point of a segment farthest from the pivot is one of its ends.
                const float segment = std::max(glm::length(end.a), glm::length(end.b));
                // Reach of each joint: the rest of the chain below its pivot, then the segment.
                std::vector<float> r(chain.size());
                float tail = 0;
                // Goes from the end bone upwards, so tail holds the offsets below joint k. With a
                // segment of 0.25 and a last offset of 0.3, the last joint reaches 0.25 and the
                // one above it 0.55.
                for (int k = static_cast<int>(chain.size()) - 1; k >= 0; --k) {
                    r[k] = tail + segment;
                    tail += glm::length(bones[chain[k]].offset);
                }
                s.reach.insert(s.reach.end(), r.begin(), r.end());
            }
            if (s.joints() < 2) continue;
            if (!ProvenApart(s, settings)) continue;
            Pair p;
            p.a = i;
            p.b = j;
            p.joints = s.sideA;
            p.joints.insert(p.joints.end(), s.sideB.begin(), s.sideB.end());
            std::sort(p.joints.begin(), p.joints.end());
            apart.push_back(std::move(p));
        }
    }
    return apart;
}

}  // namespace engine
