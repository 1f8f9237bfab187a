#pragma once
// Component types by name, so scene and prefab files can create them. Each layer registers its
// own types (RegisterCoreTypes, and one such function per engine module and game folder).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    void Register() {
        Register(std::string(T::kTypeName), [] { return std::make_unique<T>(); });
    }
    void Register(std::string name, Factory factory);
    std::unique_ptr<Component> Create(std::string_view name) const;  // null if unknown
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

void RegisterCoreTypes(TypeRegistry& types);

}  // namespace engine
