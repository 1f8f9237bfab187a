/*
 * Holds a renderer's material slots and resolves them through MaterialLibrary on demand. The
 * shared accessors return what a slot refers to, while material() and materials() first put a copy
 * of this renderer's own into the slot. RenderSystem reads slots through MaterialAt, so it draws
 * the copy from then on.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Runtime.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderSystem.h"

namespace engine {

MaterialLibrary& Renderer::library() const { return runtime().system<MaterialLibrary>(); }

MaterialPtr Renderer::sharedMaterial() { return MaterialAt(0); }

void Renderer::SetSharedMaterial(const MaterialRef& material) {
    // Only slot 0 is replaced; further slots keep their materials.
    if (slots_.empty()) slots_.resize(1);
    slots_[0] = material;
}

std::vector<MaterialPtr> Renderer::sharedMaterials() {
    std::vector<MaterialPtr> out;
    for (int i = 0; i < materialCount(); ++i) out.push_back(MaterialAt(i));
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<MaterialRef>& materials) { slots_ = materials; }

void Renderer::SetSharedMaterials(const std::vector<MaterialPtr>& materials) {
    slots_.assign(materials.begin(), materials.end());
}

MaterialPtr Renderer::MaterialAt(int slot) {
    // RenderSystem::Fill relies on null here to choose its grey fallback.
    if (slot < 0 || slot >= materialCount()) return nullptr;
    return slots_[static_cast<size_t>(slot)].Resolve(library());
}

MaterialPtr Renderer::Instance(size_t slot) {
    if (instances_.size() < slots_.size()) instances_.resize(slots_.size());
    MaterialPtr current = slots_[slot].Resolve(library());
    if (!current) return nullptr;
    // The slot still holds the copy made earlier: hand out the same one.
    if (instances_[slot] && instances_[slot] == current) return current;
    // Also reached when the slot was given another material after an earlier copy: the two no
    // longer match, so the new material gets its own copy.
    MaterialPtr copy = library().Instantiate(*current);
    slots_[slot] = MaterialRef(copy);
    instances_[slot] = copy;
    return copy;
}

MaterialPtr Renderer::material() {
    if (slots_.empty()) return nullptr;
    return Instance(0);
}

std::vector<MaterialPtr> Renderer::materials() {
    std::vector<MaterialPtr> out;
    for (size_t i = 0; i < slots_.size(); ++i) out.push_back(Instance(i));
    return out;
}

void Renderer::OnEnable() {
    // Compact resets registered_, not OnDisable, so a quick off and on keeps a single entry.
    if (!registered_) {
        registered_ = true;
        runtime().system<RenderSystem>().Register(*this);
    }
}

void Renderer::OnDisable() {
    if (auto* rs = runtime().findSystem<RenderSystem>()) rs->SomethingWentOff();
}

void Renderer::Fields(FieldVisitor& v) {
    Component::Fields(v);
    Visit(v, "sharedMaterials", slots_);
}

}  // namespace engine
