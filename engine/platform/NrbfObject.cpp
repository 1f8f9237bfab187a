/*
 * Looks up a record's member by exact name; the first match wins.
 */
#include "engine/platform/NrbfObject.h"

namespace engine {

const NrbfMember* NrbfObject::Find(std::string_view memberName) const {
    for (const NrbfMember& m : members) {
        if (m.name == memberName) return &m;
    }
    return nullptr;
}

}  // namespace engine
