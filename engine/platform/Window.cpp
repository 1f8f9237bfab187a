/*
 * Owns the SDL window and its GL context, and turns SDL events into the runtime's input and screen
 * size. Open acquires the video subsystem, the window and the context in that order, and Close
 * releases them in reverse, also after a partial Open. PumpEvents drains the queue once per call
 * and sends one combined pointer state. Mouse and touch share held_ and position_, so both end up
 * as a single pointer.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/platform/ScriptedPointer.h"
#include "engine/platform/WindowLibraryAllocations.h"

namespace engine {


Window::Window(Runtime& runtime) : System(runtime, SystemOrder::PlatformEvents) {}

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& options) {
    // Opening again first releases the old window and context, and runs the close listeners if
    // there was a context.
    Close();
    error_.clear();
    WindowLibraryAllocations quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no display for a window: ") + SDL_GetError();
        return false;
    }
    videoInitialised_ = true;
#ifdef __EMSCRIPTEN__
    // WebGL2. The page's CSS sizes the canvas; SDL keeps its buffer at CSS size x device pixel ratio.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    // SDL uses these attributes when it creates the window and context, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // High DPI lets the drawable have more pixels than the window has units, which is why ToScreen
    // scales.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    hidden_ = options.hidden;
    // A width or height of zero or less becomes 1.
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!window_) {
        error_ = std::string("cannot create a window: ") + SDL_GetError();
        // error_ is filled before Close, since the SDL calls in there could replace SDL's own
        // error text.
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
#ifdef __EMSCRIPTEN__
        error_ = std::string("no WebGL2 context: ") + SDL_GetError();
#else
        error_ = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
#endif
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // Sets the screen size now, so it is right before the first resize event arrives.
    RefreshSize();
    return true;
}

// Can be called at any stage and more than once, because each resource is checked and then reset
// on its own.
void Window::Close() {
    WindowLibraryAllocations quiet;
    if (context_) {
        // The listeners free GL objects, and GL deletes act on the current context, so this one
        // must be current first.
        MakeCurrent();
        // Iterates over a copy, so a listener may add or remove listeners while it runs. One
        // removed during the loop still gets this call. The list itself is kept, so listeners that
        // stay registered run again when a reopened window closes.
        auto listeners = closeListeners_;
        for (auto& [id, listener] : listeners) listener();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInitialised_ = false;
    }
    // Without this reset a window closed during a press would reopen with the button held, and a
    // stale finger_ would block new touches.
    held_ = false;
    finger_ = -1;
}

void Window::MakeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

uint64_t Window::AddCloseListener(std::function<void()> listener) {
    // Ids count up from 1 and are not reused, so removing an old id cannot hit a newer listener.
    uint64_t id = nextListener_++;
    closeListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Window::RemoveCloseListener(uint64_t id) {
    std::erase_if(closeListeners_, [id](const auto& entry) { return entry.first == id; });
}

void Window::RefreshSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // A zero drawable size leaves the runtime's last screen size in place, so it does not drop to
    // zero.
    if (drawableWidth_ > 0 && drawableHeight_ > 0) {
        runtime().screen().width = drawableWidth_;
        runtime().screen().height = drawableHeight_;
    }
}

Vector2 Window::ToScreen(float x, float y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window_, &w, &h);
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(std::max(w, 1));
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(std::max(h, 1));
    // SDL counts rows from the top; the game counts from the bottom. Take the pixel's centre.
    return {(x + 0.5f) * sx, static_cast<float>(drawableHeight_) - (y + 0.5f) * sy};
}

void Window::PumpEvents() {
    if (!window_) return;
    // These collect over the whole queue, so a press and release in one pump are both reported
    // even though held_ ends false.
    bool wentDown = false, wentUp = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: runtime().input().RequestQuit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) runtime().input().RequestQuit();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    RefreshSize();
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE) runtime().input().RequestQuit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL can also send touches as mouse events; those are skipped because the finger
                // cases already handle them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                held_ = true;
                wentDown = true;
                position_ = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // A release counts only after a press seen here, so a button pressed outside the
                // window and released inside reports nothing.
                if (held_) wentUp = true;
                held_ = false;
                position_ = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                position_ = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_FINGERDOWN:
                if (finger_ != -1) break;  // only the first touch drives the pointer
                finger_ = e.tfinger.fingerId;
                held_ = true;
                wentDown = true;
                // SDL gives touch positions as fractions of the window, so they scale straight to
                // the drawable: y 0.25 of 1920 rows becomes 1440 from the bottom.
                position_ = {e.tfinger.x * static_cast<float>(drawableWidth_),
                             (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight_)};
                break;
            case SDL_FINGERMOTION:
                if (e.tfinger.fingerId != finger_) break;
                position_ = {e.tfinger.x * static_cast<float>(drawableWidth_),
                             (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight_)};
                break;
            case SDL_FINGERUP:
                if (e.tfinger.fingerId != finger_) break;
                finger_ = -1;
                // If a mouse release already cleared held_ during this touch, lifting the finger
                // adds no second release.
                if (held_) wentUp = true;
                held_ = false;
                position_ = {e.tfinger.x * static_cast<float>(drawableWidth_),
                             (1.0f - e.tfinger.y) * static_cast<float>(drawableHeight_)};
                break;
            default: break;
        }
    }
    // A loaded pointer script owns the input, whichever system runs first in the frame.
    const ScriptedPointer* script = runtime().findSystem<ScriptedPointer>();
    // Only the pointer is withheld here. Events were still drained, so quit and resize work, and
    // held_ and position_ stay current for when the window takes over again.
    if (pointerInput_ && !(script && script->active()))
        runtime().input().SetPointerEvents(held_, wentDown, wentUp, position_);
}

}  // namespace engine
