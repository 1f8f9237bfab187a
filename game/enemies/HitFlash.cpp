/*
 * Flash sets a countdown and Update fades the amount evenly to zero; OnDisable clears it, since no
 * Update would finish the fade.
 */
#include "game/enemies/HitFlash.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

void HitFlash::Flash() {
    left_ = duration;
    Set(strength);
}

void HitFlash::Update() {
    if (left_ <= 0) return;
    // Real time, so the kill's slow motion does not hold the flash.
    left_ = std::max(0.0f, left_ - time().unscaledDeltaTime());
    // With the defaults and 0.06 s left, the amount is 0.375.
    Set(duration > 0 ? strength * left_ / duration : 0);
}

void HitFlash::OnDisable() {
    left_ = 0;
    Set(0);
}

void HitFlash::Set(float amount) {
    for (auto& r : renderers)
        if (r) r->flash = amount;
}

void HitFlash::Fields(engine::FieldVisitor& v) {
    VISIT(v, renderers);
    VISIT(v, duration);
    VISIT(v, strength);
}

void HitFlash::Methods(engine::MethodList& m) { METHOD(m, Flash); }
