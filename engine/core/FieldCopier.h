#pragma once
// Copies the reflected fields of one component into another of the same type, remapping
// references through a map (Instantiate uses it so references inside a copied tree point at
// the copies).

#include <memory>
#include <unordered_map>

namespace engine {

class Component;
class Object;

using ObjectRemap = std::unordered_map<const Object*, Object*>;

void CopyFields(Component& from, Component& to, const ObjectRemap& remap);

// The same for many pairs in a row (a whole copied tree): the values in passing are kept in one
// buffer that is reused instead of grown again for every component.
class FieldCopier {
public:
    FieldCopier();
    ~FieldCopier();
    void Copy(Component& from, Component& to, const ObjectRemap& remap);

private:
    struct Tape;
    std::unique_ptr<Tape> tape_;
};

}  // namespace engine
