#pragma once
// Writes an object graph as an MS-NRBF stream laid out the way the .NET binary formatter lays it
// out: header, library, the root class with member names and types, then every referenced object
// in the order first referenced. Int lists become System.Collections.Generic.List`1[[Int32]]
// records (_items, _size, _version), record lists List`1 of the element type; repeated classes
// reuse their metadata through ClassWithId.

#include <string>
#include <string_view>

#include "engine/platform/NrbfError.h"
#include "engine/platform/NrbfObject.h"

namespace engine {

class NrbfWriter {
public:
    // Refuses (NrbfError) what the reader would not take back: a stream over
    // kNrbfMaxStreamBytes or a list over kNrbfMaxListEntries.
    // libraryName: the assembly the record types bind to, e.g.
    // "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
    static std::string Write(const NrbfObject& root, std::string_view libraryName);
};

}  // namespace engine
