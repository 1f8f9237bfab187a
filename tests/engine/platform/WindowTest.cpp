/*
 * Tests the SDL window as a source of input, from opening it to what the game reads. One test
 * takes the display variables away and expects a clear error from a runtime that keeps ticking.
 * The fixture opens a hidden window, queues made-up SDL events and lets Tick carry them into
 * Input; without a display its test is skipped. A loaded pointer script must win over the window's
 * mouse events, but not over its quit event.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/ScriptedPointer.h"
#include "engine/platform/Window.h"

using namespace engine;

namespace {

RuntimeOptions NoContent() {
    RuntimeOptions o;
    o.contentDirectory = "/nonexistent/voodoria-window-test";
    o.dataDirectory = "/nonexistent/voodoria-window-test-data";
    return o;
}

// Sets an environment variable for one scope.
class EnvOverride {
public:
    // A null value removes the variable for the scope. The old value is copied into a string
    // because changing the environment may invalidate the pointer that getenv returned.
    EnvOverride(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // A variable that was not set before is removed again, not left behind as an empty string.
    ~EnvOverride() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Just the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Window, WithoutADisplayOpeningFailsWithAClearReasonAndTheRunGoesOn) {
    // Naming the x11 driver keeps SDL from choosing one that needs no display. The overrides are
    // declared before the runtime, so they are undone only after it is destroyed.
    EnvOverride display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", "x11");
    Runtime rt(NoContent());
    Window& window = rt.system<Window>();
    EXPECT_FALSE(window.Open());
    EXPECT_FALSE(window.isOpen());
    EXPECT_NE(window.error().find("no display"), std::string::npos) << window.error();
    rt.Tick();  // pumping a closed window does nothing
    EXPECT_FALSE(rt.input().quitRequested());
}

class OpenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        WindowOptions o;
        o.width = 200;
        o.height = 300;
        o.hidden = true;
        rt.system<ScriptedPointer>();  // created first, so it runs before the window each frame
        if (!window().Open(o)) GTEST_SKIP() << window().error();
    }
    Window& window() { return rt.system<Window>(); }
    // Queues an event for the next Tick to deliver. Coordinates are in window units with y growing
    // downwards from the top; a type with no branch here, such as SDL_QUIT, carries its type
    // alone.
    void Push(Uint32 type, int x = 0, int y = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
            e.button.windowID = SDL_GetWindowID(window().sdlWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = x;
            e.button.y = y;
        } else if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(window().sdlWindow());
            e.motion.x = x;
            e.motion.y = y;
        }
        SDL_PushEvent(&e);
    }
    Runtime rt{NoContent()};
};

TEST_F(OpenWindow, MouseEventsBecomePointerEdgesWithTheOriginBottomLeft) {
    EXPECT_EQ(rt.screen().width, window().drawableWidth());
    EXPECT_EQ(rt.screen().height, window().drawableHeight());
    // Opening a window can queue events of its own. They are gathered and dropped, so the ticks
    // below start from the pushed ones.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    Push(SDL_MOUSEBUTTONDOWN, 10, 0);
    rt.Tick();
    EXPECT_TRUE(rt.input().GetMouseButtonDown());
    EXPECT_TRUE(rt.input().GetMouseButton());
    // Drawable pixels per window unit, for a window 300 high. With a drawable height of 600 the
    // scale is 2, and the middle of the top row lies at 600 - 1 = 599.
    const float scale = static_cast<float>(window().drawableHeight()) / 300.0f;
    EXPECT_NEAR(rt.input().mousePosition().y, window().drawableHeight() - 0.5f * scale, 1e-3) << "top row";

    Push(SDL_MOUSEMOTION, 20, 299);
    rt.Tick();
    EXPECT_FALSE(rt.input().GetMouseButtonDown());
    EXPECT_TRUE(rt.input().GetMouseButton());
    EXPECT_NEAR(rt.input().mousePosition().y, 0.5f * scale, 1e-3) << "bottom row";

    // A click within one frame shows both edges; the pointer is then up.
    Push(SDL_MOUSEBUTTONUP, 20, 299);
    Push(SDL_MOUSEBUTTONDOWN, 30, 100);
    Push(SDL_MOUSEBUTTONUP, 30, 100);
    // The button is still held from the first press, so this one tick has to fold a release, a
    // press and a release into both edges and a final state of up.
    rt.Tick();
    EXPECT_TRUE(rt.input().GetMouseButtonUp());
    EXPECT_TRUE(rt.input().GetMouseButtonDown());
    EXPECT_FALSE(rt.input().GetMouseButton());
    rt.Tick();
    EXPECT_FALSE(rt.input().GetMouseButtonUp()) << "edges last one frame";

    // A pointer script drives the input instead, even though the window pumps after it.
    rt.system<ScriptedPointer>().Load(R"({"frame": 0, "x": 7, "y": 8, "down": false})");
    Push(SDL_MOUSEBUTTONDOWN, 30, 100);
    rt.Tick();
    EXPECT_FALSE(rt.input().GetMouseButtonDown());
    EXPECT_FALSE(rt.input().GetMouseButton());
    EXPECT_EQ(rt.input().mousePosition().x, 7);

    // The script takes over the pointer only, so a quit event must still get through.
    Push(SDL_QUIT);
    rt.Tick();
    EXPECT_TRUE(rt.input().quitRequested());
}

}  // namespace
