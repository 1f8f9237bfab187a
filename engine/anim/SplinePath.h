#pragma once
// SplinePath: a smooth curve (centripetal Catmull-Rom, so it passes through every control point
// without loops or cusps) through control points given as local points or, when that list is
// empty, as the direct children of its object in order. Evaluated by fraction of its length
// (0 = start, 1 = end), so equal steps of fraction are equal distances along it. Triggers placed
// along it are fired by followers that pass them going forward.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/MathTypes.h"

namespace engine {

class SplinePath final : public Component {
    COMPONENT(SplinePath)
public:
    struct Trigger {
        std::string name;
        float position = 0;  // fraction of the path
        bool enabled = true;
        Event onCross;

        void Fields(FieldVisitor& v);
    };

    std::vector<Vector3> points;  // local to this object; empty: the children are the points
    bool closed = false;          // the last point joins the first
    std::vector<Trigger> triggers;

    // World position and unit direction of travel at a fraction of the length.
    Vector3 EvaluatePosition(float percent) const;
    Vector3 EvaluateDirection(float percent) const;
    float length() const;  // world units
    // The fraction of the point of the path nearest to a world position.
    float Project(const Vector3& worldPosition) const;
    int controlPointCount() const;
    std::vector<Vector3> ControlPoints() const;  // world positions

    Trigger& AddTrigger(float position, std::string name = {});

    void Fields(FieldVisitor& v) override;

private:
    struct Sample {
        Vector3 position;
        float distance;  // from the start
    };
    // Rebuilt when the control points' world positions change.
    void Refresh() const;
    Vector3 CurvePoint(int segment, float u) const;
    // Segment and its parameter of a distance along the path.
    void Locate(float distance, int& segment, float& u) const;

    static constexpr int kSamplesPerSegment = 24;
    mutable std::vector<Vector3> cachedPoints_;
    mutable std::vector<Sample> samples_;  // kSamplesPerSegment per segment, plus the end
    mutable float length_ = 0;
    mutable bool built_ = false;
};

}  // namespace engine
