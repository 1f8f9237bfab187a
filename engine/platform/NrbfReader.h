#pragma once
// Reads an MS-NRBF stream into an NrbfObject graph. Only one shape is materialised: a root class
// whose members are Int32 values, List`1 records of Int32 or List`1 records of classes of that
// same kind; type and library names are not checked. Objects may be defined before or after
// their references, shared, null or null runs; a list counts only its first _size items.
// Every length is bounded and references are followed only along that shape, so a truncated,
// garbled or hostile stream gives an NrbfError, never a crash, hang or huge allocation.

#include <string_view>

#include "engine/platform/NrbfError.h"
#include "engine/platform/NrbfObject.h"

namespace engine {

class NrbfReader {
public:
    static NrbfObject Read(std::string_view bytes);
};

}  // namespace engine
