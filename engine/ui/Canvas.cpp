/*
 * Computes an overlay canvas's scale and registers the canvas with the interface system each time
 * it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFor(int w, int h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // log2 needs positive ratios, so an unset size falls back to 1.
    if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blend in log space, as Unity does: halfway between 2x wider and 2x taller is 1x.
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // On 2160x1920 with the default reference, lw is 1 and lh 0; a match of 0.5 gives 2^0.5, about
    // 1.41.
    const float lw = std::log2(w / referenceResolution.x);
    const float lh = std::log2(h / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * m);
}

void Canvas::OnEnable() { runtime().system<UiSystem>().RegisterCanvas(*this); }

void Canvas::Fields(FieldVisitor& v) {
    VISIT(v, renderMode);
    VISIT(v, sortingOrder);
    VISIT(v, uiScaleMode);
    VISIT(v, referenceResolution);
    VISIT(v, matchWidthOrHeight);
    VISIT(v, scaleFactor);
}

}  // namespace engine
