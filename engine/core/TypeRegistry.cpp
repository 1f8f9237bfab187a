/*
 * Keeps a factory and a class under the same name in two maps, so a component can be built from
 * its name while a clash between classes is caught. Register fills both maps together; the lookups
 * read only the factories.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Transform.h"

#include <stdexcept>

namespace engine {

void TypeRegistry::Register(std::string name, Factory factory, std::type_index type) {
    if (auto it = classes_.find(name); it != classes_.end()) {
        // A registration without a class carries typeid(void), which proves nothing about
        // sameness, so repeating one under a taken name throws.
        if (it->second == type && type != typeid(void)) return;
        throw std::logic_error("component type '" + name + "' is registered twice, by different classes");
    }
    classes_.emplace(name, type);
    factories_[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> TypeRegistry::Create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

bool TypeRegistry::Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, f] : factories_) out.push_back(n);
    return out;
}

void RegisterCoreTypes(TypeRegistry& types) { types.Register<Transform>(); }

}  // namespace engine
