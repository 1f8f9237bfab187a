#pragma once
// Adds components by type name and fills their fields by field name, through the type registry
// and reflection. The rig builders use it for the game components that are still to come: once
// such a type is registered the prefabs carry it, with its references wired, and until then the
// rig simply goes without it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/MathTypes.h"

namespace engine {
class GameObject;
class Object;
}  // namespace engine

class LateComponents {
public:
    // The new component, or null when no type of that name is registered.
    static engine::Component* Add(engine::GameObject& go, std::string_view typeName);

    // Each returns false when the component has no field of that name and kind.
    static bool SetReference(engine::Component& c, std::string_view field, engine::Object* target);
    static bool SetReferences(engine::Component& c, std::string_view field, const std::vector<engine::Object*>& targets);
    static bool SetFloat(engine::Component& c, std::string_view field, float value);
    static bool SetInt(engine::Component& c, std::string_view field, int value);
    static bool SetVector(engine::Component& c, std::string_view field, const engine::Vector3& value);
    // Strings, and fields stored as names (materials, clips).
    static bool SetString(engine::Component& c, std::string_view field, std::string_view value);
    static bool SetStrings(engine::Component& c, std::string_view field, const std::vector<std::string>& values);
};
