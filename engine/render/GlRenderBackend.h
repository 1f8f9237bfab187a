#pragma once
// OpenGL 3.3 core backend (through libepoxy) drawing into a Window. A shown window is drawn into
// straight; a hidden one (headless screenshots) is drawn into an offscreen framebuffer. A
// screenshot of a frame that went to the window draws it again offscreen.
// Shaders keep to the GLSL ES 3.00 subset: only the #version line differs for a WebGL2 build.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class Window;

class GlRenderBackend final : public RenderBackend {
public:
    // Null with a reason when the window has no usable GL context or a shader fails.
    static std::unique_ptr<GlRenderBackend> Create(Window& window, std::string& error);
    ~GlRenderBackend() override;

    const char* name() const override { return "gl"; }
    bool draws() const override { return true; }
    void DrawFrame(const RenderFrame& frame) override;
    bool Screenshot(const std::filesystem::path& path, const RenderFrame& lastFrame, std::string& error) override;

    // The last offscreen frame's pixels, RGBA8, top row first; empty before the first one.
    std::vector<uint8_t> ReadPixels(int& width, int& height);

    // A shader body with the version line of desktop GL 3.3 or of WebGL2.
    static std::string ShaderSource(std::string_view body, bool web);

    struct State;

private:
    explicit GlRenderBackend(Window& window);
    bool Init(std::string& error);
    void Release();
    // Every pass of a frame, into the window's framebuffer or the offscreen one.
    void Draw(const RenderFrame& frame, bool toWindow);

    Window* window_;
    std::unique_ptr<State> gl_;
    uint64_t closeListener_ = 0;
};

}  // namespace engine
