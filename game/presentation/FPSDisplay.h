#pragma once
// A smoothed frame rate shown as "(60 fps)".

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class FPSDisplay : public engine::Component {
    COMPONENT(FPSDisplay)
public:
    float deltaTime = 0;
    engine::Ref<engine::Text> text;

    void Update() override;
    // "({0:0.} fps)": the rate rounded to a whole number.
    static std::string Format(float fps);

    void Fields(engine::FieldVisitor& v) override;
};
