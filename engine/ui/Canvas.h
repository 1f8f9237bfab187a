#pragma once
// Canvas: the root of an interface tree. A screen-space overlay canvas covers the screen and
// scales a reference resolution to it (Unity's Canvas with a CanvasScaler folded in); a
// world-space canvas is a rectangle placed by its transform in the 3D world and seen through the
// main camera (health bars over enemies). Overlay canvases draw over everything, in sortingOrder;
// world-space canvases draw below them, farthest first.
//
// The interface system drives an overlay canvas's transform (centre of the screen, scale =
// scale factor) and its rectangle (screen size / scale factor), so every overlay element's world
// position is in screen pixels.

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Canvas final : public Component {
    COMPONENT(Canvas)
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
    friend constexpr EnumRange EnumRangeOf(RenderMode) { return {RenderMode::ScreenSpaceOverlay, RenderMode::WorldSpace}; }
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    friend constexpr EnumRange EnumRangeOf(ScaleMode) { return {ScaleMode::ConstantPixelSize, ScaleMode::ScaleWithScreenSize}; }

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;  // camera space draws as overlay
    int sortingOrder = 0;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height, between blends them
    float scaleFactor = 1;         // for ConstantPixelSize

    bool worldSpace() const { return renderMode == RenderMode::WorldSpace; }
    // Screen pixels per canvas unit on a screen of this size (overlay canvases).
    float ScaleFor(int screenWidth, int screenHeight) const;

    void OnEnable() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
