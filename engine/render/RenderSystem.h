#pragma once
// RenderSystem: the renderer of a run. It advances particle systems (Animate) and draws the
// main camera's view each frame (Render): every active renderer with its materials, particles as
// camera-facing quads, then the 2D overlay that other modules fill through overlay providers.
// It starts with the null backend; UseGl() switches to OpenGL in the runtime's open Window.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderSystem final : public System {
public:
    explicit RenderSystem(Runtime& runtime);
    ~RenderSystem() override;

    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    // Draws with OpenGL into the runtime's Window, which must be open. False with a reason
    // (the null backend stays).
    bool UseGl(std::string* error = nullptr);

    // Providers fill the 2D overlay each frame, in the order they were added.
    using OverlayId = uint64_t;
    OverlayId AddOverlayProvider(std::function<void(DrawList2D&)> provider);
    void RemoveOverlayProvider(OverlayId id);
    // True while providers run for a frame nobody will see (no display): they may keep their
    // state current and skip building what would be drawn.
    bool discardingOverlay() const { return discardingOverlay_; }
    // Off: frames are run but not drawn, as without a display (the browser draws only the last
    // of the game frames it runs in one animation frame).
    void SetDrawing(bool on) { drawing_ = on; }

    // Saves the last drawn frame as PNG; false with a reason (always so for the null backend).
    bool Screenshot(const std::filesystem::path& path, std::string* error = nullptr);

    // The active camera tagged "MainCamera"; null when there is none.
    Camera* mainCamera();
    // The frame the backend is given: also what tests inspect without a display.
    RenderFrame BuildFrame();
    uint64_t framesDrawn() const { return framesDrawn_; }

    // The run's light before a level sets its own.
    static constexpr Vector3 kDefaultLightDirection{0.35f, -0.8f, 0.5f};
    static constexpr Color kDefaultLightColor{1, 1, 1, 1};
    static constexpr Color kDefaultAmbientColor{0.42f, 0.42f, 0.46f, 1};

    Vector3 lightDirection;  // the way the light travels
    Color lightColor = kDefaultLightColor;
    Color ambientColor = kDefaultAmbientColor;

    // Called by the components when they are enabled.
    void Register(Renderer& renderer);
    void Register(Camera& camera);
    void Register(ParticleSystem& particles);

    void Animate(float dt) override;
    void Render() override;
    void SceneUnloading(Scene& scene) override;
    void Shutdown() override;

    // Called by the components when they are switched off: the lists are swept before their next use.
    void SomethingWentOff() { listsStale_ = true; }

private:
    void Fill(RenderFrame& frame);
    void FillOverlay(DrawList2D& list);
    Camera* ViewCamera();
    void Compact();

    std::unique_ptr<RenderBackend> backend_;
    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<ParticleSystem>> particleSystems_;
    struct Provider {
        OverlayId id;
        std::function<void(DrawList2D&)> fill;
    };
    std::vector<Provider> providers_;
    OverlayId nextProvider_ = 1;
    bool discardingOverlay_ = false;
    bool listsStale_ = false;  // something registered went off since the last sweep
    bool drawing_ = true;
    RenderFrame frame_;  // the frame drawn last; reused so its lists keep their capacity
    DrawList2D discarded_;  // what providers fill in frames nobody sees
    std::vector<Renderer::WorldShape> shapes_;
    uint64_t framesDrawn_ = 0;
};

}  // namespace engine
