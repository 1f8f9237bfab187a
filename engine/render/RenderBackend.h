#pragma once
// The drawing side of the renderer. Game code never sees it; the render system hands it one
// RenderFrame per frame.

#include <filesystem>
#include <string>

#include "engine/render/RenderFrame.h"

namespace engine {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // False when frames are never drawn (the render system then skips building them).
    virtual bool draws() const = 0;
    virtual void DrawFrame(const RenderFrame& frame) = 0;
    // Saves the last drawn frame as PNG; false with a reason when it cannot. lastFrame is that
    // frame, for a backend that must draw it again to read it back.
    virtual bool Screenshot(const std::filesystem::path& path, const RenderFrame& lastFrame, std::string& error) = 0;
};

}  // namespace engine
