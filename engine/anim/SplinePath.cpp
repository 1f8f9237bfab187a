/*
 * Runs a smooth curve through control points and answers queries by fraction of its length, not by
 * raw curve parameter. Refresh keeps a table of points along the curve with their running
 * distance, and the public queries call it first because Locate and CurvePoint read the cached
 * data without checking it. Evaluation goes from fraction to distance to a segment and its
 * parameter u, then to the curve; Project goes from a world point back to a fraction.
 */
#include "engine/anim/SplinePath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace engine {

void SplinePath::Trigger::Fields(FieldVisitor& v) {
    VISIT(v, name);
    VISIT(v, position);
    VISIT(v, enabled);
    VISIT(v, onCross);
}

void SplinePath::Fields(FieldVisitor& v) {
    VISIT(v, points);
    VISIT(v, closed);
    VISIT(v, triggers);
}

SplinePath::Trigger& SplinePath::AddTrigger(float position, std::string name) {
    Trigger t;
    t.position = position;
    t.name = std::move(name);
    triggers.push_back(std::move(t));
    return triggers.back();
}

// Gives world positions. The object's children serve as control points only when the points list
// is empty.
std::vector<Vector3> SplinePath::ControlPoints() const {
    std::vector<Vector3> out;
    if (!points.empty()) {
        for (const Vector3& p : points) out.push_back(transform().TransformPoint(p));
    } else {
        for (Transform* c : transform().children()) out.push_back(c->position());
    }
    // Repeated points would give zero-length knots; one of each is enough.
    auto same = [](const Vector3& a, const Vector3& b) { return Vec::SqrMagnitude(a - b) < 1e-10f; };
    // Only neighbouring repeats are merged, so a path may still come back to an earlier point. On
    // a closed path the last and first points are neighbours too, which the next line handles.
    out.erase(std::unique(out.begin(), out.end(), same), out.end());
    if (closed && out.size() > 2 && same(out.front(), out.back())) out.pop_back();
    return out;
}

int SplinePath::controlPointCount() const {
    Refresh();
    return static_cast<int>(cachedPoints_.size());
}

void SplinePath::Refresh() const {
    std::vector<Vector3> pts = ControlPoints();
    // Comparing world positions also notices a moved object or child, at the price of gathering
    // the points on every query.
    if (built_ && pts == cachedPoints_) return;
    built_ = true;
    cachedPoints_ = std::move(pts);
    samples_.clear();
    length_ = 0;
    size_t n = cachedPoints_.size();
    // Fewer than two points leave samples_ empty and the length 0, which the queries test for
    // before calling Locate.
    if (n < 2) return;
    // Four points make four segments when closed, since the last runs back to the first, and three
    // when open.
    int segments = static_cast<int>(closed ? n : n - 1);
    Vector3 prev = CurvePoint(0, 0);
    samples_.push_back({prev, 0});
    for (int s = 0; s < segments; ++s)
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            // Every segment gets the same number of samples, and Locate counts on this to turn a
            // sample index back into a segment.
            Vector3 p = CurvePoint(s, static_cast<float>(k) / kSamplesPerSegment);
            length_ += Vec::Distance(prev, p);
            samples_.push_back({p, length_});
            prev = p;
        }
}

Vector3 SplinePath::CurvePoint(int segment, float u) const {
    const auto& pts = cachedPoints_;
    int n = static_cast<int>(pts.size());
    auto at = [&](int i) -> Vector3 {
        // The double modulo keeps negative indices in range: -1 with four points gives 3.
        if (closed) return pts[static_cast<size_t>(((i % n) + n) % n)];
        if (i < 0) return 2.0f * pts[0] - pts[1];  // mirrored ends keep the end tangents natural
        if (i >= n) return 2.0f * pts[static_cast<size_t>(n - 1)] - pts[static_cast<size_t>(n - 2)];
        return pts[static_cast<size_t>(i)];
    };
    Vector3 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
    // Barry-Goldman form with centripetal knots (alpha 0.5).
    auto knot = [](const Vector3& a, const Vector3& b) {
        // The lower limit keeps the knots strictly increasing, so no division in mix is by zero.
        // Points 9 units apart get a knot step of 3.
        return std::max(std::sqrt(Vec::Distance(a, b)), 1e-4f);
    };
    float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    // Only the stretch between p1 and p2 is drawn: u = 0 lands on p1 and u = 1 on p2, while p0 and
    // p3 merely shape the bend.
    float t = t1 + (t2 - t1) * Mathf::Clamp01(u);
    auto mix = [](const Vector3& a, const Vector3& b, float ta, float tb, float x) {
        return (tb - x) / (tb - ta) * a + (x - ta) / (tb - ta) * b;
    };
    Vector3 a1 = mix(p0, p1, t0, t1, t), a2 = mix(p1, p2, t1, t2, t), a3 = mix(p2, p3, t2, t3, t);
    Vector3 b1 = mix(a1, a2, t0, t2, t), b2 = mix(a2, a3, t1, t3, t);
    return mix(b1, b2, t1, t2, t);
}

// Turns a distance into a segment and u by interpolating between the two samples around it. Needs
// a filled samples_ table.
void SplinePath::Locate(float distance, int& segment, float& u) const {
    float d = Mathf::Clamp(distance, 0.0f, length_);
    auto it = std::upper_bound(samples_.begin(), samples_.end(), d,
                               [](float x, const Sample& s) { return x < s.distance; });
    // At the full length the search runs off the end, so the last sample is used.
    size_t hi = std::min(static_cast<size_t>(it - samples_.begin()), samples_.size() - 1);
    size_t lo = hi > 0 ? hi - 1 : 0;
    float span = samples_[hi].distance - samples_[lo].distance;
    float frac = span > 0 ? (d - samples_[lo].distance) / span : 0.0f;
    float g = (static_cast<float>(lo) + frac) / kSamplesPerSegment;
    int segments = static_cast<int>((samples_.size() - 1) / kSamplesPerSegment);
    // The end of the path gives g equal to the segment count; the cap turns that into the last
    // segment with u = 1.
    segment = std::min(static_cast<int>(g), segments - 1);
    u = Mathf::Clamp01(g - static_cast<float>(segment));
}

float SplinePath::length() const {
    Refresh();
    return length_;
}

Vector3 SplinePath::EvaluatePosition(float percent) const {
    Refresh();
    // A single point answers with itself, and no points at all with the object's own position.
    if (samples_.empty()) return cachedPoints_.empty() ? transform().position() : cachedPoints_[0];
    int seg;
    float u;
    Locate(Mathf::Clamp01(percent) * length_, seg, u);
    return CurvePoint(seg, u);
}

Vector3 SplinePath::EvaluateDirection(float percent) const {
    Refresh();
    if (samples_.empty()) return transform().forward();
    int seg;
    float u;
    Locate(Mathf::Clamp01(percent) * length_, seg, u);
    constexpr float h = 1e-3f;
    // The tangent is the difference of two nearby points. Clamping keeps both in this segment, so
    // at u = 0 it looks only forward and at u = 1 only back.
    Vector3 d = CurvePoint(seg, std::min(u + h, 1.0f)) - CurvePoint(seg, std::max(u - h, 0.0f));
    if (Vec::SqrMagnitude(d) < 1e-14f) return transform().forward();
    return Vec::Normalized(d);
}

float SplinePath::Project(const Vector3& world) const {
    Refresh();
    if (samples_.size() < 2 || length_ <= 0) return 0;
    float best = 0, bestSq = INFINITY;
    // Tests the straight pieces between samples, so the answer is close to the curve's nearest
    // point rather than exact; on a tie the earlier piece wins.
    for (size_t i = 0; i + 1 < samples_.size(); ++i) {
        Vector3 a = samples_[i].position, ab = samples_[i + 1].position - a;
        float len2 = Vec::SqrMagnitude(ab);
        float f = len2 > 0 ? Mathf::Clamp01(glm::dot(world - a, ab) / len2) : 0.0f;
        float sq = Vec::SqrMagnitude(a + ab * f - world);
        if (sq < bestSq) {
            bestSq = sq;
            // Halfway along a piece running from distance 4 to 6 gives 5, which on a path of
            // length 10 returns 0.5.
            best = samples_[i].distance + f * (samples_[i + 1].distance - samples_[i].distance);
        }
    }
    return best / length_;
}

}  // namespace engine
