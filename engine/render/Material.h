#pragma once
// Material: named colour, float and texture properties that the renderer reads ("_Color",
// "_MainTex", "_OutlineColor", "_OutlineWidth"). Materials are shared by default; a renderer's
// materials() hands out per-renderer copies, as Unity does.
//
// MaterialRef is how a component field holds a material: by library name in scene files,
// resolved to the shared material on first use.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class MaterialLibrary;

class Material {
public:
    explicit Material(std::string name = "Material");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;  // clear when absent
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;  // 0 when absent
    void SetTexture(std::string_view property, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // The main colour and texture ("_Color", "_MainTex").
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<const Texture> mainTexture() const { return GetTexture("_MainTex"); }

    // Grows with every change; the backend keys cached state on it.
    uint64_t version() const { return version_; }

    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

private:
    std::string name_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
    uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

class MaterialRef {
public:
    MaterialRef() = default;
    MaterialRef(std::string name) : name_(std::move(name)) {}
    MaterialRef(const char* name) : name_(name) {}
    MaterialRef(MaterialPtr material);
    MaterialRef(std::nullptr_t) {}

    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty() && !material_; }
    // The material, looked up by name in the library when not yet known. Null when the name is
    // unknown (the library logs that once).
    const MaterialPtr& Resolve(MaterialLibrary& library) const;
    const MaterialPtr& resolved() const { return material_; }

private:
    std::string name_;
    mutable MaterialPtr material_;
};

// Scene files store a material field as its library name.
void Visit(FieldVisitor& v, const char* name, MaterialRef& ref);

}  // namespace engine
