/*
 * Keeps a material's properties in three maps keyed by property name, and lets component fields
 * refer to a material by name. Setters insert or overwrite an entry and raise the version; getters
 * fall back to a neutral value. A reference turns its name into a shared pointer through the
 * library and keeps that pointer for later calls.
 */
#include "engine/render/Material.h"

#include "engine/render/MaterialLibrary.h"

namespace engine {

Material::Material(std::string name) : name_(std::move(name)) { colors_["_Color"] = Color::White(); }

void Material::SetColor(std::string_view property, const Color& value) {
    // The maps compare with std::less<>, so a string_view is looked up without building a
    // std::string; one is built just for a new key.
    auto it = colors_.find(property);
    if (it == colors_.end()) colors_.emplace(std::string(property), value);
    else it->second = value;
    ++version_;
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::Clear() : it->second;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end()) floats_.emplace(std::string(property), value);
    else it->second = value;
    ++version_;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    auto it = textures_.find(property);
    if (it == textures_.end()) textures_.emplace(std::string(property), std::move(texture));
    else it->second = std::move(texture);
    ++version_;
}

std::shared_ptr<const Texture> Material::GetTexture(std::string_view property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    return colors_.contains(property) || floats_.contains(property) || textures_.contains(property);
}

MaterialRef::MaterialRef(MaterialPtr material) : material_(std::move(material)) {
    if (material_) name_ = material_->name();
}

const MaterialPtr& MaterialRef::Resolve(MaterialLibrary& library) const {
    // A failed lookup leaves the pointer null, so a material defined later is still found by the
    // next call.
    if (!material_ && !name_.empty()) material_ = library.Find(name_);
    return material_;
}

void Visit(FieldVisitor& v, const char* name, MaterialRef& ref) {
    std::string n = ref.name();
    v.Value(name, n);
    // A changed name replaces the whole reference and so drops the cached material; an unchanged
    // one keeps it.
    if (n != ref.name()) ref = MaterialRef(std::move(n));
}

}  // namespace engine
