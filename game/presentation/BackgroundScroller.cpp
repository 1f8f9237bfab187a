/*
 * Runs an endless coroutine, started on enable, that shifts the image's UV rectangle once per
 * frame.
 */
#include "game/presentation/BackgroundScroller.h"

#include "engine/core/Runtime.h"
#include "engine/ui/RawImage.h"

void BackgroundScroller::OnEnable() { StartCoroutine(Scroll()); }

engine::Routine BackgroundScroller::Scroll() {
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        if (_img) {
            const float dt = time().deltaTime();
            // Scaling by frame time keeps the speed independent of frame rate: _x = 0.5 over 0.02
            // s moves 0.01.
            _img->uvRect.x += _x * dt;
            _img->uvRect.y += _y * dt;
        }
    }
}

void BackgroundScroller::Fields(engine::FieldVisitor& v) {
    VISIT(v, _img);
    VISIT(v, _x);
    VISIT(v, _y);
}
