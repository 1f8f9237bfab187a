#pragma once
// Scrolls a repeating interface background: at the end of every frame the image's UV rectangle
// moves by (_x, _y) texture units per second.

#include "engine/core/Component.h"

namespace engine {
class RawImage;
}

class BackgroundScroller : public engine::Component {
    COMPONENT(BackgroundScroller)
public:
    engine::Ref<engine::RawImage> _img;
    float _x = 0;
    float _y = 0;

    void OnEnable() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    engine::Routine Scroll();
};
