/*
 * Brings a decoded graph and its stored expectation into the same form, ordered JSON, so that one
 * comparison covers the whole tree. ToJson walks the members and calls itself for records inside
 * lists. Going the other way, Bytes appends raw fields to one string; its methods return the
 * builder, so the order of calls is the order of bytes, and nothing checks that the result is well
 * formed.
 */
#pragma once
// Shared by the NRBF tests: fixture loading, a graph-to-JSON view and a byte builder for
// hand-made streams.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/NrbfObject.h"

namespace nrbftest {

// Each name needs both a .bin stream and a .json file with its expected values in the fixture
// directory.
inline const std::vector<std::string> kFixtures = {"gmD", "puD", "dsD", "lvlPsD", "capacity", "shared", "full", "empty"};

inline std::filesystem::path FixtureDir() { return std::filesystem::path(VOODORIA_FIXTURES_DIR) / "nrbf"; }

// A file that cannot be opened gives an empty string, which the reader then refuses.
inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline nlohmann::ordered_json ReadJson(const std::filesystem::path& p) {
    return nlohmann::ordered_json::parse(ReadBytes(p));
}

inline nlohmann::ordered_json IntListJson(const engine::NrbfIntList& l) {
    // A null list becomes null and an empty one becomes [], so a test can tell them apart.
    return l ? nlohmann::ordered_json(*l) : nlohmann::ordered_json(nullptr);
}

// The graph as the .NET check prints it: a record in a list shows as its one list member.
inline nlohmann::ordered_json ToJson(const engine::NrbfObject& o) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const engine::NrbfMember& m : o.members) {
        if (const auto* i = std::get_if<int32_t>(&m.value)) {
            j[m.name] = *i;
        } else if (const auto* l = std::get_if<engine::NrbfIntList>(&m.value)) {
            j[m.name] = IntListJson(*l);
        } else if (const auto* r = std::get_if<engine::NrbfRecordList>(&m.value); r && *r) {
            nlohmann::ordered_json arr = nlohmann::ordered_json::array();
            for (const auto& rec : **r) {
                // Must come before the lookup below, because an empty object has no first member
                // to take.
                if (!rec || rec->members.empty()) {
                    arr.push_back(nullptr);
                } else {
                    // Drops the member name: a record whose newPowerData is [1,0] shows as just
                    // [1,0].
                    arr.push_back(ToJson(*rec).begin().value());
                }
            }
            j[m.name] = arr;
        } else {
            j[m.name] = nullptr;
        }
    }
    return j;
}

class Bytes {
public:
    Bytes& Byte(uint8_t b) {
        s_.push_back(static_cast<char>(b));
        return *this;
    }
    Bytes& Int(int32_t v) {
        // Low byte first, so 99 becomes 63 00 00 00 in hex. The unsigned cast makes -1 come out as
        // four ff bytes.
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Bytes& Str(const std::string& t) {
        Byte(static_cast<uint8_t>(t.size()));  // short strings only
        s_ += t;
        return *this;
    }
    // The library id 99 declared here is the one Record refers to, so a stream with records needs
    // the header first.
    Bytes& Header(int32_t root = 1) { return Byte(0).Int(root).Int(-1).Int(1).Int(0).Byte(12).Int(99).Str("Lib"); }
    Bytes& Ref(int32_t id) { return Byte(9).Int(id); }
    Bytes& Null() { return Byte(10); }
    Bytes& End() { return Byte(11); }
    // A class with one member of type Object; its value follows.
    Bytes& Record(int32_t id, const std::string& member) {
        // The caller must append the value next: a Ref, a Null or another Record placed inline.
        return Byte(5).Int(id).Str("R").Int(1).Str(member).Byte(2).Int(99);
    }
    // List`1 header with _items of type Object; values: items reference, size, version.
    Bytes& List(int32_t id, int32_t itemsId, int32_t size) {
        Byte(4).Int(id).Str("L").Int(3).Str("_items").Str("_size").Str("_version");
        Byte(2).Byte(0).Byte(0).Byte(8).Byte(8);
        return Ref(itemsId).Int(size).Int(0);
    }
    Bytes& IntArray(int32_t id, std::vector<int32_t> v) {
        Byte(15).Int(id).Int(static_cast<int32_t>(v.size())).Byte(8);
        for (int32_t x : v) Int(x);
        return *this;
    }
    // Writes only the length; the caller appends the elements, one by one or as null runs.
    Bytes& ObjectArray(int32_t id, int32_t length) { return Byte(16).Int(id).Int(length); }
    std::string str() const { return s_; }

private:
    std::string s_;
};

}  // namespace nrbftest
