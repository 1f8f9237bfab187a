/*
 * Each enabling registers the screen with UiSystem again and replaces the stored serial with the
 * one returned.
 */
#include "engine/ui/ScreenLayer.h"

#include "engine/core/Runtime.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void ScreenLayer::OnEnable() { openedSerial_ = runtime().system<UiSystem>().RegisterScreen(*this); }

void ScreenLayer::Fields(FieldVisitor& v) {
    VISIT(v, layer);
    VISIT(v, takesTouches);
    VISIT(v, hideWhileOpen);
}

}  // namespace engine
