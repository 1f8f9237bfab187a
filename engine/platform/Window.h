#pragma once
// Window: the desktop window (SDL2) with an OpenGL 3.3 core context, as an engine system. Its
// BeforeUpdate hook pumps the window's events: the mouse or first touch goes to
// runtime.input() (pixels, origin bottom left), the drawable size to runtime.screen(), and a
// close request or Esc to input().RequestQuit().
//
//   auto& window = runtime.system<engine::Window>();
//   if (!window.Open()) { /* window.error(): no display, no GL 3.3 ... */ }

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/System.h"
#include "engine/math/MathTypes.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Voodoria 3D";
    int width = 540;  // portrait phone shape
    int height = 960;
    bool resizable = true;
    bool hidden = false;  // offscreen drawing (screenshots) without showing a window
    bool vsync = true;
};

class Window final : public System {
public:
    explicit Window(Runtime& runtime);
    ~Window() override;

    // False with error() when there is no display or no GL 3.3 context.
    bool Open(const WindowOptions& options = {});
    void Close();
    bool isOpen() const { return window_ != nullptr; }
    bool hidden() const { return hidden_; }  // opened hidden (offscreen drawing)
    const std::string& error() const { return error_; }

    // Pointer events from the window feed the input unless switched off here or a
    // ScriptedPointer with a loaded script drives it.
    void SetPointerInput(bool on) { pointerInput_ = on; }
    void PumpEvents();
    void MakeCurrent();
    void SwapBuffers();
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    SDL_Window* sdlWindow() const { return window_; }

    // Called just before the GL context goes away, so GL users can free what they hold.
    uint64_t AddCloseListener(std::function<void()> listener);
    void RemoveCloseListener(uint64_t id);

    void BeforeUpdate() override { PumpEvents(); }
    void Shutdown() override { Close(); }

private:
    void RefreshSize();
    Vector2 ToScreen(float x, float y) const;  // window coordinates -> screen pixels

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool videoInitialised_ = false;
    std::string error_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool hidden_ = false;
    bool pointerInput_ = true;
    bool held_ = false;
    int64_t finger_ = -1;  // the touch that drives the pointer
    Vector2 position_{0, 0};
    std::vector<std::pair<uint64_t, std::function<void()>>> closeListeners_;
    uint64_t nextListener_ = 1;
};

}  // namespace engine
