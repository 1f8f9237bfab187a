#pragma once
// Renderer: what MeshRenderer and SkinnedMeshRenderer share: material slots and the drawing
// registration. As in Unity, sharedMaterials are the library's materials (changing one changes
// every renderer that uses it) and materials() gives this renderer its own copies, made on
// first access and kept until the slot is assigned again.

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MaterialLibrary;

class Renderer : public Component {
public:
    int materialCount() const { return static_cast<int>(slots_.size()); }

    MaterialPtr sharedMaterial();  // slot 0, null when there is none
    void SetSharedMaterial(const MaterialRef& material);
    std::vector<MaterialPtr> sharedMaterials();
    void SetSharedMaterials(const std::vector<MaterialRef>& materials);
    void SetSharedMaterials(const std::vector<MaterialPtr>& materials);

    // This renderer's own copies (one per slot), made on first access.
    MaterialPtr material();
    std::vector<MaterialPtr> materials();
    void SetMaterial(const MaterialRef& material) { SetSharedMaterial(material); }

    // The material a slot draws with (shared or own copy); null when unset or unknown.
    MaterialPtr MaterialAt(int slot);

    // The shapes this renderer draws, each with its world matrix.
    struct WorldShape {
        MeshShape shape;
        Matrix4 world;
    };
    virtual void CollectShapes(std::vector<WorldShape>& out) const = 0;

    // How it is drawn, on top of its materials (hit flashes, fading bodies): flash mixes every
    // colour toward white (0..1), fade scales the opacity (1 = as the material says).
    float flash = 0;
    float fade = 1;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;

private:
    friend class RenderSystem;
    MaterialLibrary& library() const;
    MaterialPtr Instance(size_t slot);

    std::vector<MaterialRef> slots_;
    std::vector<MaterialPtr> instances_;  // per slot: the copy this renderer made, if any
    bool registered_ = false;
};

}  // namespace engine
