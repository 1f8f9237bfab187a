#pragma once
// Headless backend: no window, no GL, draws nothing.

#include "engine/render/RenderBackend.h"

namespace engine {

class NullRenderBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    bool draws() const override { return false; }
    void DrawFrame(const RenderFrame&) override {}
    bool Screenshot(const std::filesystem::path& path, const RenderFrame&, std::string& error) override;
};

}  // namespace engine
