#pragma once
// Component types by name, so scene and prefab files can create them. Each layer registers its
// own types (RegisterCoreTypes, and one such function per engine module and game folder).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    // Registering the same class again changes nothing; another class under a name already taken
    // throws std::logic_error, since it would silently take over every file naming the first.
    template <class T>
    void Register() {
        Register(std::string(T::kTypeName), [] { return std::make_unique<T>(); }, typeid(T));
    }
    void Register(std::string name, Factory factory, std::type_index type = typeid(void));
    std::unique_ptr<Component> Create(std::string_view name) const;  // null if unknown
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
    std::map<std::string, std::type_index, std::less<>> classes_;
};

void RegisterCoreTypes(TypeRegistry& types);

}  // namespace engine
