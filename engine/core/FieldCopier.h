#pragma once
// Copies the reflected fields of one component into another of the same type, remapping
// references through a map (Instantiate uses it so references inside a copied tree point at
// the copies).

#include <unordered_map>

namespace engine {

class Component;
class Object;

using ObjectRemap = std::unordered_map<const Object*, Object*>;

void CopyFields(Component& from, Component& to, const ObjectRemap& remap);

}  // namespace engine
