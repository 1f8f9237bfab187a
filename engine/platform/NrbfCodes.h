#pragma once
// The record and type codes of the .NET binary formatter stream, shared by reader and writer.

#include <cstdint>

namespace engine::nrbf {

enum Record : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
    kUntyped = 0xff,  // member of a class record without type information
};

// Primitive type codes the save records use.
constexpr uint8_t kChar = 3;
constexpr uint8_t kDecimal = 5;
constexpr uint8_t kInt32 = 8;

}  // namespace engine::nrbf
