#pragma once
// The object graphs the save files hold, as the NRBF writer takes them and the reader returns
// them: a record whose members are 32-bit ints, lists of ints or lists of records. Lists are
// shared pointers, so one list referenced from two places stays one list through a round trip.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// Bounds shared by reader and writer: nothing is written that could not be read back.
inline constexpr std::size_t kNrbfMaxStreamBytes = 1024 * 1024;
inline constexpr std::size_t kNrbfMaxListEntries = 1000000;
// A graph read may share one list from many places; written out again with no sharing it must
// still fit a stream, so whoever walks or copies the result (the inspector, a manager's own
// fields, the next save) stays bounded.
inline constexpr std::size_t kNrbfMaxExpandedBytes = kNrbfMaxStreamBytes;

struct NrbfObject;
using NrbfIntList = std::shared_ptr<std::vector<int32_t>>;
using NrbfRecord = std::shared_ptr<NrbfObject>;
using NrbfRecordList = std::shared_ptr<std::vector<NrbfRecord>>;

struct NrbfMember {
    std::string name;
    // nullptr: a null reference of no particular list type (what the reader returns for null).
    std::variant<std::nullptr_t, int32_t, NrbfIntList, NrbfRecordList> value;
    // For record lists: the type name of the elements; needed even when the list is null.
    std::string elementType;
};

struct NrbfObject {
    std::string typeName;
    std::vector<NrbfMember> members;

    const NrbfMember* Find(std::string_view memberName) const;
};

}  // namespace engine
