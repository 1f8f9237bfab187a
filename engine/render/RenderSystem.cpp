/*
 * Keeps lists of enabled renderers, cameras and particle systems and turns them into a RenderFrame
 * for the current backend. Components add themselves through Register and report going off through
 * SomethingWentOff, which marks the lists stale; Compact sweeps them before Animate, BuildFrame or
 * a drawn Render walks them. Render fills frame_ and keeps it, so Screenshot can hand the last
 * drawn frame back to the backend. Overlay providers run whether or not the frame is drawn.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderBackend.h"
#include "engine/render/NullRenderBackend.h"

namespace engine {

RenderSystem::RenderSystem(Runtime& runtime)
    : System(runtime, SystemOrder::Render),
      lightDirection(glm::normalize(kDefaultLightDirection)),
      backend_(std::make_unique<NullRenderBackend>()) {}

RenderSystem::~RenderSystem() = default;

// Null selects the null backend, so backend_ always holds an object; Render, Screenshot and
// backend() use it without a check.
void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

// backend_ is replaced only after Create has succeeded, so a failure leaves the current backend in
// use. The reason is logged even when the caller passes no error string.
bool RenderSystem::UseGl(std::string* error) {
    std::string why;
    Window* window = runtime().findSystem<Window>();
    if (!window || !window->isOpen()) {
        why = "the GL renderer needs an open window";
    } else if (auto gl = GlRenderBackend::Create(*window, why)) {
        backend_ = std::move(gl);
        return true;
    }
    runtime().log().Error(why, Log::Category::Render);
    if (error) *error = why;
    return false;
}

RenderSystem::OverlayId RenderSystem::AddOverlayProvider(std::function<void(DrawList2D&)> provider) {
    // Ids count up and are not reused, so removing an old id cannot hit a newer provider.
    OverlayId id = nextProvider_++;
    providers_.push_back({id, std::move(provider)});
    return id;
}

void RenderSystem::RemoveOverlayProvider(OverlayId id) {
    // Only blanked here: a provider may remove itself (or another) while the list is walked.
    for (auto& p : providers_)
        if (p.id == id) p.fill = nullptr;
}

bool RenderSystem::Screenshot(const std::filesystem::path& path, std::string* error) {
    std::string why;
    if (backend_->Screenshot(path, frame_, why)) return true;
    runtime().log().Error(why, Log::Category::Render);
    if (error) *error = why;
    return false;
}

void RenderSystem::Register(Renderer& renderer) { renderers_.emplace_back(&renderer); }
void RenderSystem::Register(Camera& camera) { cameras_.emplace_back(&camera); }
void RenderSystem::Register(ParticleSystem& particles) { particleSystems_.emplace_back(&particles); }

void RenderSystem::Compact() {
    // Entries leave the lists once their component is gone or switched off; it registers again
    // when it is enabled. Going off (destruction too) always passes through OnDisable, so the
    // lists are read only after something did.
    if (!listsStale_) return;
    listsStale_ = false;
    auto sweep = [](auto& list) {
        std::erase_if(list, [](auto& ref) {
            auto* c = ref.get();
            if (!c) return true;
            if (c->isActiveAndEnabled()) return false;
            // Without this reset OnEnable would skip Register, and the component would stay out of
            // the list for good.
            c->registered_ = false;
            return true;
        });
    };
    sweep(renderers_);
    sweep(cameras_);
    sweep(particleSystems_);
}

// The state is checked here as well because callers may ask between sweeps. Among several tagged
// cameras the one registered first wins.
Camera* RenderSystem::mainCamera() {
    for (auto& ref : cameras_) {
        Camera* c = ref.get();
        if (c && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

Camera* RenderSystem::ViewCamera() {
    if (Camera* c = mainCamera()) return c;
    // An untagged camera still shows something (test scenes, tools).
    for (auto& ref : cameras_)
        if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void RenderSystem::Animate(float dt) {
    Compact();
    // Index loop: a stop action may switch objects off or spawn new systems.
    for (size_t i = 0; i < particleSystems_.size(); ++i) {
        ParticleSystem* ps = particleSystems_[i].get();
        if (!ps || !ps->isActiveAndEnabled()) continue;
        // The pending flag matters after a stop that cleared the particles: nothing plays and
        // nothing is alive, yet the stop action still has to run inside Simulate.
        if (ps->playing_ || ps->stopActionPending_ || !ps->particles_.empty()) ps->Simulate(dt);
    }
}

void RenderSystem::FillOverlay(DrawList2D& list) {
    list.Clear();
    // The size is read again each round, so a provider added during the walk runs in the same
    // frame.
    for (size_t i = 0; i < providers_.size(); ++i)
        if (providers_[i].fill) {
            auto fill = providers_[i].fill;  // the provider may add others and move the list
            fill(list);
        }
    // Blanked entries are erased only now, when no index into the list is in use.
    std::erase_if(providers_, [](const Provider& p) { return !p.fill; });
}

void RenderSystem::Fill(RenderFrame& frame) {
    // Width and height are at least 1, even when the screen reports 0.
    frame.width = std::max(runtime().screen().width, 1);
    frame.height = std::max(runtime().screen().height, 1);
    frame.meshes.clear();
    frame.particles.clear();
    // A zero vector cannot be normalised, so light falls straight down instead.
    frame.lightDirection = glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : Vector3(0, -1, 0);
    frame.lightColor = lightColor;
    frame.ambientColor = ambientColor;

    Camera* camera = ViewCamera();
    // Without a camera the meshes and particles stay empty and the overlay is still filled. The
    // view, projection and clear colour of a reused frame then keep their earlier values, so
    // hasCamera must be checked before using them.
    frame.hasCamera = camera != nullptr;
    if (camera) {
        frame.view = camera->DrawnViewMatrix();
        frame.projection = camera->projectionMatrix();
        frame.cameraPosition = camera->transform().position();
        frame.clearColor = camera->backgroundColor;

        const uint32_t mask = static_cast<uint32_t>(camera->cullingMask);
        for (auto& ref : renderers_) {
            Renderer* r = ref.get();
            if (!r || !r->isActiveAndEnabled()) continue;
            // Each layer is one bit of the mask: layer 3 tests the value 8. The & 31 keeps the
            // shift within 32 bits.
            if (!(mask & (1u << (r->gameObject().layer() & 31)))) continue;
            shapes_.clear();
            r->CollectShapes(shapes_);
            for (const auto& s : shapes_) {
                MeshDraw d;
                d.mesh = s.shape.mesh;
                d.capsuleProportion = Mesh::CapsuleProportion(s.shape.size);
                d.world = s.world;
                if (MaterialPtr m = r->MaterialAt(s.shape.material)) {
                    d.color = m->color();
                    d.texture = m->mainTexture();
                    if (m->HasProperty("_OutlineWidth")) {
                        d.outlineWidth = std::max(m->GetFloat("_OutlineWidth"), 0.0f);
                        d.outlineColor = m->GetColor("_OutlineColor");
                        // A fully transparent outline is turned into no outline, as width 0 draws
                        // none.
                        if (d.outlineColor.a <= 0) d.outlineWidth = 0;
                    }
                } else {
                    // A slot with no material is drawn light grey.
                    d.color = {0.8f, 0.8f, 0.8f, 1};
                }
                if (r->flash > 0) {
                    // Blends towards white and leaves alpha alone: a red of 0.2 with flash 0.5
                    // becomes 0.6.
                    const float f = std::min(r->flash, 1.0f);
                    d.color = {d.color.r + (1 - d.color.r) * f, d.color.g + (1 - d.color.g) * f,
                               d.color.b + (1 - d.color.b) * f, d.color.a};
                }
                if (r->fade < 1) d.color.a *= std::max(r->fade, 0.0f);
                // Must come after fade, which can make an opaque material transparent: alpha 1
                // with fade 0.5 gives 0.5.
                d.transparent = d.color.a < 0.999f;
                frame.meshes.push_back(std::move(d));
            }
        }
        for (auto& ref : particleSystems_) {
            ParticleSystem* ps = ref.get();
            if (!ps || !ps->isActiveAndEnabled()) continue;
            if (!(mask & (1u << (ps->gameObject().layer() & 31)))) continue;
            for (const auto& p : ps->particles())
                frame.particles.push_back({ps->WorldPosition(p), ps->CurrentSize(p), ps->CurrentColor(p)});
        }
    }
    FillOverlay(frame.overlay);
}

// Fills a separate frame, so frame_ and framesDrawn_ stay as they are; the overlay providers do
// run.
RenderFrame RenderSystem::BuildFrame() {
    Compact();
    RenderFrame frame;
    Fill(frame);
    return frame;
}

void RenderSystem::Render() {
    if (!backend_->draws() || !drawing_ || !runtime().presenting()) {
        // Nothing is drawn, but the overlay providers still run as they would with a window.
        if (!providers_.empty()) {
            // Clears the flag even if a provider throws; otherwise providers would go on skipping
            // their drawing in frames that are shown.
            struct Reset {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{discardingOverlay_};
            discardingOverlay_ = true;
            FillOverlay(discarded_);  // frame_ keeps the frame drawn last (screenshots redraw it)
        }
        return;
    }
    Compact();
    Fill(frame_);
    backend_->DrawFrame(frame_);
    ++framesDrawn_;
}

// Entries lost with the scene are swept before the lists are next walked.
void RenderSystem::SceneUnloading(Scene&) { listsStale_ = true; }

// Releases the current backend now rather than in the destructor, and leaves a null one for later
// calls.
void RenderSystem::Shutdown() { backend_ = std::make_unique<NullRenderBackend>(); }

}  // namespace engine
