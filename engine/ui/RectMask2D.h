#pragma once
// RectMask2D: clips the drawing and the pointer hits of its descendants to its own rectangle
// (on screen, as an axis-aligned box), e.g. the viewport of a scrolled list.

#include "engine/core/Component.h"

namespace engine {

class RectMask2D final : public Component {
    COMPONENT(RectMask2D)
public:
    void Fields(FieldVisitor&) override {}
};

}  // namespace engine
