#include "game/presentation/FPSDisplay.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

void FPSDisplay::Update() {
    // Real frame time: slow motion must not show as a low frame rate.
    deltaTime += (time().unscaledDeltaTime() - deltaTime) * 0.1f;
    if (text && deltaTime > 0) text->text = Format(1.0f / deltaTime);
}

std::string FPSDisplay::Format(float fps) {
    return "(" + std::to_string(static_cast<long long>(std::llround(fps))) + " fps)";
}

void FPSDisplay::Fields(engine::FieldVisitor& v) {
    VISIT(v, deltaTime);
    VISIT(v, text);
}
