#pragma once
// ScrollRect: a viewport that the player drags to scroll its content (a vertical list of rows,
// a long shop page). A press that moves further than the drag threshold turns into a drag and
// cancels the click it began on a row's button, as on phones. Clamped content never leaves the
// viewport; inertia carries a flick on after the finger lifts.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ScrollRect final : public Component {
    COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };  // elastic acts as clamped
    friend constexpr EnumRange EnumRangeOf(MovementType) { return {MovementType::Unrestricted, MovementType::Clamped}; }

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    float scrollSensitivity = 1;

    bool dragging() const { return dragging_; }
    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }

    // From the interface system: the pointer moved by this many of the content's units.
    void OnBeginDrag();
    void OnDrag(Vector2 delta);
    void OnEndDrag();

    void LateUpdate() override;
    void Fields(FieldVisitor& v) override;

private:
    void Move(Vector2 delta);
    // How far the content must move to sit inside the viewport (zero when it does).
    Vector2 ClampOffset() const;
    bool dragging_ = false;
    Vector2 velocity_{0, 0};
    Vector2 dragMoved_{0, 0};
};

}  // namespace engine
