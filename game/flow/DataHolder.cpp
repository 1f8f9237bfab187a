/*
 * Converts the save record to and from two forms, NRBF binary data and JSON. Both directions of
 * both forms walk the one table kFields, so a field's name, kind and order are stated once. Binary
 * data passes through a tree of NrbfObject, while JSON is built from the record directly. Lists
 * are shared pointers: the binary path keeps two fields that hold the same list pointing at one
 * list, and ListPrinter and Places carry that through JSON. Malformed input ends in an exception,
 * not in a partly filled record.
 */
#include "game/flow/DataHolder.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>

#include "engine/platform/NrbfReader.h"
#include "engine/platform/NrbfWriter.h"

// Because the types match, ToNrbf can put a list pointer straight into a member. Nothing is
// copied, and a list held by two fields remains one object in the tree.
static_assert(std::is_same_v<IntList, engine::NrbfIntList>, "lists are stored as they are held");

namespace {

using engine::NrbfError;
using engine::NrbfMember;
using engine::NrbfObject;

// Field order is the stored member order.
enum class Kind { Int, List, PowerDatas };
// The kind decides which pointer is valid: i for Int, l for List, and neither for PowerDatas,
// which the switches handle through newPowerDatas directly.
struct Field {
    const char* name;
    Kind kind;
    int DataHolder::*i = nullptr;
    IntList DataHolder::*l = nullptr;
};
// A name here is both the stored member name and the JSON key, so changing its spelling makes
// existing data unreadable. FromNrbf requires every entry to be present, so an added field makes
// it refuse data written without that field.
const Field kFields[] = {
    {"levelNumber", Kind::Int, &DataHolder::levelNumber},
    {"totalCoin", Kind::Int, &DataHolder::totalCoin},
    {"controlUnlockNumber", Kind::Int, &DataHolder::controlUnlockNumber},
    {"tapUnlockIndex", Kind::List, nullptr, &DataHolder::tapUnlockIndex},
    {"holdUnlokIndex", Kind::List, nullptr, &DataHolder::holdUnlokIndex},
    {"swipeUnlockIndex", Kind::List, nullptr, &DataHolder::swipeUnlockIndex},
    {"tapPowerData", Kind::List, nullptr, &DataHolder::tapPowerData},
    {"holdPowerData", Kind::List, nullptr, &DataHolder::holdPowerData},
    {"swipePowerData", Kind::List, nullptr, &DataHolder::swipePowerData},
    {"soulCount", Kind::Int, &DataHolder::soulCount},
    {"upgradeNumber", Kind::Int, &DataHolder::upgradeNumber},
    {"newPowerDatas", Kind::PowerDatas},
    {"legendarySkinsUnlockData", Kind::List, nullptr, &DataHolder::legendarySkinsUnlockData},
    {"rareSkinsUnlockData", Kind::List, nullptr, &DataHolder::rareSkinsUnlockData},
    {"selectedPower", Kind::List, nullptr, &DataHolder::selectedPower},
    {"selectedSlot", Kind::Int, &DataHolder::selectedSlot},
};
constexpr const char* kNewPowerDataMember = "newPowerData";

// Being marked as not returning lets ListFrom end in this call without a return value.
[[noreturn]] void Damaged(const std::string& what) { throw NrbfError("damaged save data: " + what); }

const NrbfMember& Member(const NrbfObject& o, const char* name) {
    const NrbfMember* m = o.Find(name);
    if (!m) Damaged(std::string("no member ") + name);
    return *m;
}

// A null can arrive as a plain null or as a null record list, and both give a null list. That is
// not the same as an empty list, which is returned as a list with no entries.
IntList ListFrom(const NrbfMember& m) {
    if (std::holds_alternative<std::nullptr_t>(m.value)) return nullptr;
    if (const auto* l = std::get_if<engine::NrbfIntList>(&m.value)) return *l;
    if (const auto* r = std::get_if<engine::NrbfRecordList>(&m.value); r && !*r) return nullptr;
    Damaged("member " + m.name + " is not a list of Int32");
}

}  // namespace

engine::NrbfObject DataHolder::ToNrbf() const {
    NrbfObject root{std::string(kTypeName), {}};
    for (const Field& f : kFields) {
        NrbfMember m{f.name, nullptr, {}};
        switch (f.kind) {
            case Kind::Int: m.value = this->*f.i; break;
            case Kind::List: m.value = this->*f.l; break;
            case Kind::PowerDatas: {
                m.elementType = kNewPowerDataTypeName;
                engine::NrbfRecordList list;
                if (newPowerDatas) {
                    list = std::make_shared<std::vector<engine::NrbfRecord>>();
                    // Maps each entry to the record made for it, so an entry that occurs twice is
                    // stored once and referenced twice. Entries A, null, A become record, null,
                    // and the same record again.
                    std::unordered_map<const NewPowerData*, engine::NrbfRecord> shared;
                    for (const auto& entry : *newPowerDatas) {
                        if (!entry) {
                            list->push_back(nullptr);
                            continue;
                        }
                        // The lookup inserts a null record on first sight, and the reference lets
                        // the block below fill it in place.
                        auto& rec = shared[entry.get()];
                        if (!rec) {
                            rec = std::make_shared<NrbfObject>();
                            rec->typeName = kNewPowerDataTypeName;
                            rec->members.push_back({kNewPowerDataMember, entry->newPowerData, {}});
                        }
                        list->push_back(rec);
                    }
                }
                m.value = list;
                break;
            }
        }
        root.members.push_back(std::move(m));
    }
    return root;
}

// Each field of the table must be present with the right type, or NrbfError is thrown. Members
// that the table does not name are ignored.
DataHolder DataHolder::FromNrbf(const engine::NrbfObject& root) {
    DataHolder d;
    for (const Field& f : kFields) {
        const NrbfMember& m = Member(root, f.name);
        switch (f.kind) {
            case Kind::Int: {
                const auto* v = std::get_if<int32_t>(&m.value);
                if (!v) Damaged(std::string("member ") + f.name + " is not an Int32");
                d.*f.i = *v;
                break;
            }
            case Kind::List: d.*f.l = ListFrom(m); break;
            case Kind::PowerDatas: {
                if (std::holds_alternative<std::nullptr_t>(m.value)) break;
                const auto* r = std::get_if<engine::NrbfRecordList>(&m.value);
                if (!r) Damaged(std::string("member ") + f.name + " is not a list of records");
                if (!*r) break;
                d.newPowerDatas = std::make_shared<std::vector<std::shared_ptr<NewPowerData>>>();
                // The reverse of the map in ToNrbf: a record referenced from several positions
                // becomes one shared NewPowerData, so a change through one position shows in the
                // others.
                std::unordered_map<const NrbfObject*, std::shared_ptr<NewPowerData>> shared;
                for (const engine::NrbfRecord& rec : **r) {
                    if (!rec) {
                        d.newPowerDatas->push_back(nullptr);
                        continue;
                    }
                    auto& entry = shared[rec.get()];
                    if (!entry) entry = std::make_shared<NewPowerData>(NewPowerData{ListFrom(Member(*rec, kNewPowerDataMember))});
                    d.newPowerDatas->push_back(entry);
                }
                break;
            }
        }
    }
    return d;
}

std::string DataHolder::Serialize() const { return engine::NrbfWriter::Write(ToNrbf(), kLibraryName); }

DataHolder DataHolder::Deserialize(std::string_view bytes) { return FromNrbf(engine::NrbfReader::Read(bytes)); }

namespace {

constexpr const char* kSameAs = "sameAs";

// A list shared from several places is printed in full once; later places name the first, so
// printing stays as small as the stored graph however often a list is referenced.
class ListPrinter {
public:
    // With nameShared off, each list is printed in full at every place and the sharing does not
    // show in the output.
    explicit ListPrinter(bool nameShared) : nameShared_(nameShared) {}
    nlohmann::ordered_json Print(const IntList& l, const std::string& where) {
        if (!l) return nullptr;
        if (!nameShared_) return nlohmann::ordered_json(*l);
        // The key is the list's address, not its contents, so two separate lists with equal
        // numbers are both printed in full. If tapPowerData and newPowerDatas[0] hold the same
        // list, the first prints its numbers and the second prints {"sameAs": "tapPowerData"}.
        auto [it, added] = firstPlace_.emplace(l.get(), where);
        if (!added) return {{kSameAs, it->second}};
        return nlohmann::ordered_json(*l);
    }

private:
    bool nameShared_;
    std::unordered_map<const std::vector<int>*, std::string> firstPlace_;
};

// Accepts whole numbers within the range of int and throws for anything else, including 3.0, true
// and 2147483648.
int IntFromJson(const nlohmann::json& v, const std::string& where) {
    // Unsigned values are tested first because is_number_integer is true for them too. Read as a
    // signed 64-bit number, a huge value such as 18446744073709551615 could turn into -1 and pass
    // the range check.
    if (v.is_number_unsigned()) {
        if (v.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
            return static_cast<int>(v.get<unsigned long long>());
        }
    } else if (v.is_number_integer()) {
        const long long n = v.get<long long>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return static_cast<int>(n);
    }
    throw std::invalid_argument(where + ": expected a 32-bit integer");
}

// Lists read so far by place, for {"sameAs": place}.
using Places = std::unordered_map<std::string, IntList>;

// Reads a list, a null, or a reference to a list read earlier. A reference returns the same
// pointer, which restores the sharing, and where serves both as the key in places and as the
// prefix of error messages.
IntList ListFromJson(const nlohmann::json& v, const std::string& where, Places& places) {
    if (v.is_null()) return nullptr;
    if (v.is_object()) {
        auto same = v.find(kSameAs);
        if (v.size() != 1 || same == v.end() || !same->is_string())
            throw std::invalid_argument(where + ": expected a list of integers, null or {\"sameAs\": place}");
        auto it = places.find(same->get<std::string>());
        // A place is known only once its list has been read, so a reference to a later field, to
        // itself or to a null list is refused.
        if (it == places.end() || !it->second)
            throw std::invalid_argument(where + ": \"sameAs\" names no earlier list: " + same->get<std::string>());
        // The referring place is recorded as well, so a later reference may name either one.
        return places[where] = it->second;
    }
    if (!v.is_array()) throw std::invalid_argument(where + ": expected a list of integers or null");
    // Checked before reserve, so an overlong list is refused before memory is set aside for it.
    if (v.size() > engine::kNrbfMaxListEntries) throw std::invalid_argument(where + ": list is too long");
    auto out = std::make_shared<std::vector<int>>();
    out->reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i) out->push_back(IntFromJson(v[i], where + "[" + std::to_string(i) + "]"));
    return places[where] = out;
}

}  // namespace

// The ordered JSON type keeps the keys in table order, so the full list is printed ahead of the
// places that refer to it.
nlohmann::ordered_json DataHolder::ToJson(bool nameSharedLists) const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    ListPrinter lists(nameSharedLists);
    for (const Field& f : kFields) {
        switch (f.kind) {
            case Kind::Int: j[f.name] = this->*f.i; break;
            case Kind::List: j[f.name] = lists.Print(this->*f.l, f.name); break;
            case Kind::PowerDatas: {
                if (!newPowerDatas) {
                    j[f.name] = nullptr;
                    break;
                }
                nlohmann::ordered_json arr = nlohmann::ordered_json::array();
                for (const auto& entry : *newPowerDatas) {
                    // The current size of the array is the index of the entry about to be added.
                    // The text must match the place FromJson builds, such as newPowerDatas[2], or
                    // references to it would not resolve.
                    const std::string where = std::string(f.name) + "[" + std::to_string(arr.size()) + "]";
                    // A null stands both for a null entry and for an entry whose list is null, and
                    // FromJson reads it as a null entry.
                    arr.push_back(entry ? lists.Print(entry->newPowerData, where) : nullptr);
                }
                j[f.name] = std::move(arr);
                break;
            }
        }
    }
    return j;
}

DataHolder DataHolder::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) throw std::invalid_argument("expected a JSON object with the save record's fields");
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        // Unknown keys are refused before anything is read, so a misspelt field raises an error
        // and does not quietly leave its default in place.
        for (const Field& f : kFields) known = known || key == f.name;
        if (!known) throw std::invalid_argument("unknown field \"" + key + "\"");
    }
    DataHolder d;
    Places places;
    // Goes by the table and not by the order of keys in the input, so references resolve in the
    // order ToJson prints them, however the keys are arranged.
    for (const Field& f : kFields) {
        auto it = j.find(f.name);
        if (it == j.end()) continue;  // missing fields keep their defaults
        switch (f.kind) {
            case Kind::Int: d.*f.i = IntFromJson(*it, f.name); break;
            case Kind::List: d.*f.l = ListFromJson(*it, f.name, places); break;
            case Kind::PowerDatas: {
                if (it->is_null()) break;
                if (!it->is_array()) throw std::invalid_argument("newPowerDatas: expected a list of lists or null");
                if (it->size() > engine::kNrbfMaxListEntries) throw std::invalid_argument("newPowerDatas: list is too long");
                d.newPowerDatas = std::make_shared<std::vector<std::shared_ptr<NewPowerData>>>();
                for (size_t i = 0; i < it->size(); ++i) {
                    const auto& e = (*it)[i];
                    if (e.is_null()) {
                        d.newPowerDatas->push_back(nullptr);
                    } else {
                        // Each position gets its own NewPowerData, but entries joined by "sameAs"
                        // share the list inside.
                        d.newPowerDatas->push_back(std::make_shared<NewPowerData>(
                            NewPowerData{ListFromJson(e, "newPowerDatas[" + std::to_string(i) + "]", places)}));
                    }
                }
                break;
            }
        }
    }
    return d;
}
