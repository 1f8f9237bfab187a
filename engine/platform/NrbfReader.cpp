// Sections: parsed records; Parser (the stream's records, bounded); Builder (records to the
// supported shape); Read.

#include "engine/platform/NrbfReader.h"

#include "engine/platform/NrbfCodes.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

constexpr int kMaxNesting = 32;     // records written inline inside other records
constexpr int kMaxGraphDepth = 16;  // root -> list -> record -> list ...
// Counted over the whole stream, since the byte limit alone does not bound memory: a null run
// takes five bytes and can stand for a million entries. Two arrays of full length still pass, one
// entry more does not.
constexpr size_t kMaxTotalElements = 2 * kNrbfMaxListEntries;

using namespace nrbf;

// Value::v depends on the kind: the number for Int32, the object id for Ref, the run length for
// NullRun. An OtherPrimitive was read past and its content dropped. Elements expands each NullRun,
// so none is ever stored in a Parsed.
enum class ValueKind : uint8_t { Null, Int32, OtherPrimitive, Ref, NullRun };
struct Value {
    ValueKind kind = ValueKind::Null;
    int32_t v = 0;
};
// The untyped default makes members of classes without type information go through ValueRecord, as
// only kPrimitive members are stored bare.
struct MemberType {
    uint8_t binaryType = kUntyped;
    uint8_t primitive = 0;
};
// names and types have equal length, and entry i of both describes values[i] of every object with
// this class.
struct ClassMeta {
    std::string name;
    std::vector<std::string> names;
    std::vector<MemberType> types;
};
// Pending lasts while the object's content is still being read. meta is an index into the parser's
// metas_ and means something only for Class.
struct Parsed {
    enum class Kind { Pending, Class, IntArray, OtherArray, ObjectArray, String } kind = Kind::Pending;
    size_t meta = 0;
    std::vector<Value> values;  // class members or object array elements
    std::vector<int32_t> ints;  // Int32 array
};

// Reads the stream once, front to back, into a flat table of objects by id. References stay plain
// ids, because they may point to objects that come later; Builder resolves them afterwards. Every
// read goes through pos_, and damage ends the parse with an NrbfError. The view is not copied, so
// the bytes must outlive the parser.
class Parser {
public:
    explicit Parser(std::string_view bytes) : b_(bytes) {}

    // Only libraries and object records may stand at the top level; a loose null or reference is
    // refused. Reading stops at the end record and ignores bytes after it; if that record is
    // absent, U8 fails at the end of the data.
    void Run() {
        Header();
        for (;;) {
            const size_t at = pos_;
            const uint8_t t = U8();
            if (t == kMessageEnd) return;
            if (t == kBinaryLibrary) {
                Library();
            } else if (IsObjectRecord(t)) {
                ObjectRecord(t, 0);
            } else {
                // Steps back so the message names the byte where the record starts.
                pos_ = at;
                Fail("unexpected record type " + std::to_string(t));
            }
        }
    }

    int32_t rootId() const { return rootId_; }
    const std::unordered_map<int32_t, Parsed>& objects() const { return objects_; }
    const std::vector<ClassMeta>& metas() const { return metas_; }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw NrbfError("damaged save data: " + what + " at byte " + std::to_string(pos_));
    }
    // pos_ never passes b_.size(), so the subtraction cannot wrap; testing pos_ + n instead could
    // overflow. Each read must call this before it moves pos_, or that invariant is lost.
    void Need(size_t n) const {
        if (b_.size() - pos_ < n) Fail("stream ends early");
    }
    uint8_t U8() {
        Need(1);
        return static_cast<uint8_t>(b_[pos_++]);
    }
    // Little-endian, put together byte by byte so the host's byte order does not matter: 01 02 00
    // 00 gives 1 + 2 * 256 = 513.
    int32_t I32() {
        Need(4);
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(b_[pos_ + i])) << (8 * i);
        pos_ += 4;
        return static_cast<int32_t>(u);
    }
    void Skip(size_t n) {
        Need(n);
        pos_ += n;
    }
    // The length comes in groups of seven bits, lowest first, and a set high bit announces another
    // byte: 85 01 gives 5 + (1 << 7) = 133.
    std::string Str() {
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            // Five bytes use shifts 0 to 28. A sixth would shift a 32-bit value by 35, which is
            // undefined.
            if (shift > 28) Fail("bad string length");
            const uint8_t byte = U8();
            n |= static_cast<uint32_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) break;
        }
        // The claimed length is checked against the remaining bytes before anything is copied.
        Need(n);
        std::string s(b_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    int32_t Count() {
        const int32_t n = I32();
        if (n < 0) Fail("negative count");
        return n;
    }

    // Codes 1 to 7 and 15 to 17, the records that define an object with its own id. Nulls,
    // references and boxed primitives lie outside both ranges.
    static bool IsObjectRecord(uint8_t t) {
        return (t >= kClassWithId && t <= kBinaryArray) || (t >= kArraySinglePrimitive && t <= kArraySingleString);
    }
    // Must agree with Primitive, which has a case for each code accepted here.
    static bool ValidPrimitive(uint8_t p) { return p >= 1 && p <= 16 && p != 4; }

    // Has to be the first record. Only the root id is kept; Builder starts from it once everything
    // is parsed.
    void Header() {
        if (U8() != kHeader) Fail("not a serialized object stream");
        rootId_ = I32();
        I32();  // header id
        const int32_t major = I32();
        const int32_t minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported stream version");
        if (rootId_ == 0) Fail("no root object");
    }

    // The name is read past; only the id is kept, so that ClassRecord can check that a class names
    // a library already declared.
    void Library() {
        const int32_t id = I32();
        Str();
        if (!libraries_.insert(id).second) Fail("duplicate library id " + std::to_string(id));
    }

    // Reserves the id before the object's content is read, so a nested record that reuses it is
    // refused too. Id 0 is never a valid object.
    Parsed& Claim(int32_t id) {
        if (id == 0) Fail("object id 0");
        auto [it, added] = objects_.try_emplace(id);
        if (!added) Fail("duplicate object id " + std::to_string(id));
        return it->second;  // nodes are stable: nested records may be added meanwhile
    }

    // Called before the elements are read. n comes from Count and is not negative, so the cast
    // keeps its value.
    void CountElements(int32_t n) {
        if (static_cast<size_t>(n) > kNrbfMaxListEntries) Fail("array of " + std::to_string(n) + " entries is too long");
        total_ += static_cast<size_t>(n);
        if (total_ > kMaxTotalElements) Fail("too many array entries");
    }

    // Keeps the value of an Int32 alone. The others are stepped over by their width, which must be
    // exact or each later record would be read from the wrong place.
    Value Primitive(uint8_t p) {
        switch (p) {
            case kInt32: return {ValueKind::Int32, I32()};
            case 1: case 2: case 10: Skip(1); break;           // Boolean, Byte, SByte
            case 7: case 14: Skip(2); break;                   // Int16, UInt16
            case 11: case 15: Skip(4); break;                  // Single, UInt32
            case 6: case 9: case 12: case 13: case 16: Skip(8); break;  // Double, Int64, TimeSpan, DateTime, UInt64
            case kChar: {
                // The lead byte is looked at before it is skipped, so it needs its own check.
                Need(1);
                // A character is stored as UTF-8 and its lead byte tells the length: 0xc3 means
                // two bytes in all. 0x80 to 0xbf only continue a character and cannot start one.
                const auto lead = static_cast<uint8_t>(b_[pos_]);
                if (lead < 0x80) Skip(1);
                else if (lead >= 0xc0 && lead < 0xe0) Skip(2);
                else if (lead >= 0xe0 && lead < 0xf0) Skip(3);
                else if (lead >= 0xf0 && lead < 0xf8) Skip(4);
                else Fail("bad character");
                break;
            }
            // Stored as text with a length prefix, so it is skipped like a string.
            case kDecimal: Str(); break;
            default: Fail("bad primitive type " + std::to_string(p));
        }
        return {ValueKind::OtherPrimitive, 0};
    }

    // Extra type information that follows a member's or array's binary type.
    MemberType TypeInfo(uint8_t binaryType) {
        MemberType t{binaryType, 0};
        switch (binaryType) {
            case kPrimitive:
            case kPrimitiveArray:
                t.primitive = U8();
                if (!ValidPrimitive(t.primitive)) Fail("bad primitive type " + std::to_string(t.primitive));
                break;
            case kSystemClass: Str(); break;
            case kClass: Str(); I32(); break;
            case kString: case kObject: case kObjectArray: case kStringArray: break;
            default: Fail("bad member type " + std::to_string(binaryType));
        }
        return t;
    }

    // A record where a value is expected: a reference, a null, a boxed primitive or an object
    // written in place.
    Value ValueRecord(int depth, bool inArray) {
        // Loops only because library records may come before the value; anything else returns or
        // fails.
        for (;;) {
            const size_t at = pos_;
            const uint8_t t = U8();
            switch (t) {
                case kBinaryLibrary: Library(); continue;
                case kMemberReference: {
                    const int32_t id = I32();
                    if (id == 0) Fail("reference to object id 0");
                    return {ValueKind::Ref, id};
                }
                case kObjectNull: return {ValueKind::Null, 0};
                case kObjectNullMultiple256:
                    // A run stands for several values, so it fits an array but not a class member,
                    // which takes exactly one. The length is passed on unchecked; Elements tests
                    // it.
                    if (inArray) return {ValueKind::NullRun, U8()};
                    break;
                case kObjectNullMultiple:
                    if (inArray) return {ValueKind::NullRun, I32()};
                    break;
                case kMemberPrimitiveTyped: {
                    const uint8_t p = U8();
                    if (!ValidPrimitive(p)) Fail("bad primitive type " + std::to_string(p));
                    return Primitive(p);
                }
                default:
                    if (!IsObjectRecord(t)) break;
                    // Limits the recursion from ValueRecord through ObjectRecord and back, and
                    // with it the stack. Top-level records have depth 0, so inline ones are read
                    // down to depth 32.
                    if (depth >= kMaxNesting) Fail("records nested too deeply");
                    // An object written in place is stored in the table like any other and becomes
                    // a Ref here, so Builder need not tell the two forms apart.
                    return {ValueKind::Ref, ObjectRecord(t, depth + 1)};
            }
            // Reached by the breaks above: an unknown code, or a null run outside an array.
            pos_ = at;
            Fail("unexpected record type " + std::to_string(t));
        }
    }

    // Grows with the elements read instead of reserving the claimed length, which the stream may
    // not back up.
    std::vector<Value> Elements(int32_t length, int depth) {
        std::vector<Value> out;
        while (out.size() < static_cast<size_t>(length)) {
            const Value v = ValueRecord(depth, true);
            if (v.kind != ValueKind::NullRun) {
                out.push_back(v);
                continue;
            }
            // With length 5 and two elements read, a run of 3 fits and a run of 4 fails. A
            // negative run would turn huge in the cast, so it is tested first.
            if (v.v < 1 || static_cast<size_t>(v.v) > static_cast<size_t>(length) - out.size()) Fail("bad null run");
            // The added values are default ones, which are Null.
            out.resize(out.size() + static_cast<size_t>(v.v));
        }
        return out;
    }

    void PrimitiveElements(Parsed& o, int32_t length, uint8_t p) {
        if (p == kInt32) {
            // Comes before the reserve, so memory is taken only for numbers that are really there.
            // CountElements has capped length at a million, so the product cannot overflow.
            Need(static_cast<size_t>(length) * 4);
            o.kind = Parsed::Kind::IntArray;
            o.ints.reserve(static_cast<size_t>(length));
            for (int32_t i = 0; i < length; ++i) o.ints.push_back(I32());
        } else {
            o.kind = Parsed::Kind::OtherArray;
            // Each element takes at least one byte, so a false length runs into the end of the
            // stream.
            for (int32_t i = 0; i < length; ++i) Primitive(p);
        }
    }

    // Reads an object-defining record (type byte already read); returns its id.
    int32_t ObjectRecord(uint8_t t, int depth) {
        switch (t) {
            case kBinaryObjectString: {
                const int32_t id = I32();
                Parsed& o = Claim(id);
                // The text is dropped: the supported shape has no strings, and Builder fails on
                // any reference it follows to one.
                Str();
                o.kind = Parsed::Kind::String;
                return id;
            }
            case kArraySinglePrimitive: {
                const int32_t id = I32();
                Parsed& o = Claim(id);
                const int32_t length = Count();
                CountElements(length);
                const uint8_t p = U8();
                if (!ValidPrimitive(p)) Fail("bad primitive type " + std::to_string(p));
                PrimitiveElements(o, length, p);
                return id;
            }
            case kArraySingleObject:
            case kArraySingleString: {
                const int32_t id = I32();
                Parsed& o = Claim(id);
                const int32_t length = Count();
                CountElements(length);
                // Nested objects may be added to objects_ during this call; o stays valid because
                // the map never moves its nodes.
                o.values = Elements(length, depth);
                o.kind = Parsed::Kind::ObjectArray;
                return id;
            }
            case kBinaryArray: {
                const int32_t id = I32();
                Parsed& o = Claim(id);
                const uint8_t shape = U8();
                const int32_t rank = I32();
                // Single-dimensional (or jagged) arrays from offset 0 are all a list ever holds.
                if ((shape != 0 && shape != 1) || rank != 1) Fail("unsupported array shape");
                const int32_t length = Count();
                CountElements(length);
                const MemberType type = TypeInfo(U8());
                // Primitives follow one another bare, with no record byte; every other element
                // type is written as records.
                if (type.binaryType == kPrimitive) {
                    PrimitiveElements(o, length, type.primitive);
                } else {
                    o.values = Elements(length, depth);
                    o.kind = Parsed::Kind::ObjectArray;
                }
                return id;
            }
            default: return ClassRecord(t, depth);
        }
    }

    int32_t ClassRecord(uint8_t t, int depth) {
        const int32_t id = I32();
        Parsed& o = Claim(id);
        // This short form borrows the names and types of an earlier object, given by that object's
        // id.
        if (t == kClassWithId) {
            const int32_t metadataId = I32();
            auto it = metaOf_.find(metadataId);
            if (it == metaOf_.end()) Fail("class refers to unknown metadata " + std::to_string(metadataId));
            o.meta = it->second;
        } else {
            ClassMeta meta;
            meta.name = Str();
            const int32_t count = Count();
            // Each name takes at least one byte, so a count above the bytes left cannot be true.
            // This also bounds the resize below.
            if (static_cast<size_t>(count) > b_.size() - pos_) Fail("too many members");
            for (int32_t i = 0; i < count; ++i) meta.names.push_back(Str());
            meta.types.resize(static_cast<size_t>(count));
            if (t == kSystemClassWithMembersAndTypes || t == kClassWithMembersAndTypes) {
                // The stream lists all type codes first and the extra information after them,
                // hence two passes.
                std::vector<uint8_t> binaryTypes;
                for (int32_t i = 0; i < count; ++i) binaryTypes.push_back(U8());
                for (int32_t i = 0; i < count; ++i) meta.types[static_cast<size_t>(i)] = TypeInfo(binaryTypes[static_cast<size_t>(i)]);
            }
            if (t == kClassWithMembers || t == kClassWithMembersAndTypes) {
                const int32_t library = I32();
                if (!libraries_.count(library)) Fail("class refers to unknown library " + std::to_string(library));
            }
            o.meta = metas_.size();
            metas_.push_back(std::move(meta));
        }
        // Done before the members are read, so an object nested in this one can already refer to
        // its class. Objects in the short form are entered too and can be referred to in turn.
        metaOf_[id] = o.meta;
        std::vector<Value> values;
        const size_t memberCount = metas_[o.meta].types.size();
        for (size_t i = 0; i < memberCount; ++i) {
            // Copied, and looked up afresh each round: a nested class record may append to metas_
            // and move its entries, which would leave a reference dangling.
            const MemberType type = metas_[o.meta].types[i];
            values.push_back(type.binaryType == kPrimitive ? Primitive(type.primitive) : ValueRecord(depth, false));
        }
        o.values = std::move(values);
        o.kind = Parsed::Kind::Class;
        return id;
    }

    std::string_view b_;
    size_t pos_ = 0;
    // Never 0 once Header has passed.
    int32_t rootId_ = 0;
    size_t total_ = 0;
    std::unordered_map<int32_t, Parsed> objects_;
    std::unordered_set<int32_t> libraries_;
    std::vector<ClassMeta> metas_;
    // From the id of a class object to its index in metas_; several ids may share one index.
    std::unordered_map<int32_t, size_t> metaOf_;
};

// Turns the parsed records into the supported shape, following references from the root only.
class Builder {
public:
    explicit Builder(const Parser& p) : p_(p) {}

    // The kind is tested before IsList, because other kinds have no class for IsList to look at.
    // The result is a copy of the top record only; its lists remain shared pointers.
    NrbfObject Root() {
        const Parsed& root = Object(p_.rootId());
        if (root.kind != Parsed::Kind::Class || IsList(root)) Fail("the root is not a record");
        NrbfRecord rec = Record(p_.rootId(), 0);
        // Shared objects cost at every reference: that is what a reader of the result may
        // walk (printing it, copying it into unshared fields, writing it back).
        if (costs_.at(p_.rootId()) > kNrbfMaxExpandedBytes) {
            Fail("its shared lists expand to over " + std::to_string(kNrbfMaxExpandedBytes) + " bytes");
        }
        return *rec;
    }

private:
    [[noreturn]] static void Fail(const std::string& what) { throw NrbfError("damaged save data: " + what); }

    // The first place where a reference to an id that was never defined is noticed, and only if it
    // is reachable from the root.
    const Parsed& Object(int32_t id) const {
        auto it = p_.objects().find(id);
        if (it == p_.objects().end()) Fail("reference to missing object " + std::to_string(id));
        return it->second;
    }
    const ClassMeta& Meta(const Parsed& o) const { return p_.metas()[o.meta]; }
    static int Index(const ClassMeta& m, std::string_view name) {
        for (size_t i = 0; i < m.names.size(); ++i) {
            if (m.names[i] == name) return static_cast<int>(i);
        }
        return -1;
    }
    // Goes by the member names, not the type name: an object with both _items and _size counts as
    // a list, so no plain record may have both.
    bool IsList(const Parsed& o) const {
        return Index(Meta(o), "_items") >= 0 && Index(Meta(o), "_size") >= 0;
    }
    // Ids stay in inProgress_ until their object is complete, so meeting one again means it
    // contains itself. Such a graph would recurse without end. The root has depth 0, its lists 1,
    // their records 2; int lists lead no further and skip this.
    void Enter(int32_t id, int depth) {
        if (depth > kMaxGraphDepth) Fail("records nested too deeply");
        if (!inProgress_.insert(id).second) Fail("reference cycle through object " + std::to_string(id));
    }

    // What an object would take written out with no sharing, saturating at the bound.
    static constexpr size_t kEntryCost = 4;
    // A record whose one member is a list of three ints costs 32 + (32 + 3 * 4) = 76.
    static constexpr size_t kObjectCost = 32;
    // Stops at 1048577, one over the bound, which is enough for Root to refuse it. Without the
    // cap, lists that each hold the next record twice would double the sum at every level until it
    // wrapped.
    void AddCost(size_t& total, size_t more) const { total = std::min(total + more, kNrbfMaxExpandedBytes + 1); }

    NrbfRecord Record(int32_t id, int depth) {
        // A finished record is handed out again as the same pointer, which keeps sharing intact
        // and builds each object once.
        if (auto it = records_.find(id); it != records_.end()) return it->second;
        Enter(id, depth);
        size_t cost = kObjectCost;
        const Parsed& o = Object(id);
        if (o.kind != Parsed::Kind::Class || IsList(o)) Fail("object " + std::to_string(id) + " is not a record");
        const ClassMeta& meta = Meta(o);
        auto rec = std::make_shared<NrbfObject>();
        rec->typeName = meta.name;
        for (size_t i = 0; i < meta.names.size(); ++i) {
            NrbfMember m;
            m.name = meta.names[i];
            // ClassRecord read one value per name, so i is in range.
            const Value& v = o.values[i];
            switch (v.kind) {
                case ValueKind::Null: m.value = nullptr; AddCost(cost, kEntryCost); break;
                case ValueKind::Int32: m.value = v.v; AddCost(cost, kEntryCost); break;
                // A reference must lead to a list; List refuses a record or a string held directly
                // by a member.
                case ValueKind::Ref: AddCost(cost, List(v.v, depth + 1, m)); break;
                default: Fail("member " + m.name + " has an unsupported type");
            }
            rec->members.push_back(std::move(m));
        }
        // Removed once complete: a second reference from elsewhere is sharing, not a cycle.
        inProgress_.erase(id);
        records_.emplace(id, rec);
        costs_[id] = cost;
        return rec;
    }

    // A member that refers to a List`1: ints or records, told apart by the items array. Returns
    // the list's expanded cost.
    size_t List(int32_t id, int depth, NrbfMember& m) {
        const Parsed& o = Object(id);
        if (o.kind != Parsed::Kind::Class || !IsList(o)) Fail("member " + m.name + " is not a list");
        const ClassMeta& meta = Meta(o);
        // IsList has found both names, so neither index is -1.
        const Value& items = o.values[static_cast<size_t>(Index(meta, "_items"))];
        const Value& size = o.values[static_cast<size_t>(Index(meta, "_size"))];
        if (size.kind != ValueKind::Int32 || size.v < 0) Fail("list " + m.name + " has a bad size");
        if (items.kind != ValueKind::Ref) Fail("list " + m.name + " has no items array");
        const Parsed& array = Object(items.v);
        // The items array may be longer than the list, as it holds spare capacity: with _size 3
        // and four items, only the first three are taken.
        const size_t count = static_cast<size_t>(size.v);
        if (array.kind == Parsed::Kind::IntArray) {
            if (count > array.ints.size()) Fail("list " + m.name + " is longer than its items");
            // Keyed by the list's id, not the array's: two list objects stay two lists even if
            // they name the same array.
            auto [it, added] = intLists_.try_emplace(id);
            if (added) it->second = std::make_shared<std::vector<int32_t>>(array.ints.begin(), array.ints.begin() + static_cast<std::ptrdiff_t>(count));
            m.value = it->second;
            // Worked out anew at each reference, so int lists need no entry in costs_.
            return kObjectCost + count * kEntryCost;
        }
        if (array.kind != Parsed::Kind::ObjectArray) Fail("list " + m.name + " holds an unsupported item type");
        if (count > array.values.size()) Fail("list " + m.name + " is longer than its items");
        if (auto it = recordLists_.find(id); it != recordLists_.end()) {
            m.value = it->second;
        } else {
            Enter(id, depth);
            auto list = std::make_shared<std::vector<NrbfRecord>>();
            list->reserve(count);
            size_t cost = kObjectCost;
            for (size_t i = 0; i < count; ++i) {
                const Value& e = array.values[i];
                AddCost(cost, kEntryCost);
                if (e.kind == ValueKind::Null) {
                    // Kept as an empty entry, so the later records hold their positions.
                    list->push_back(nullptr);
                } else if (e.kind == ValueKind::Ref) {
                    list->push_back(Record(e.v, depth + 1));
                    // Record has just stored this cost or did so earlier. It is added again for a
                    // record listed twice, since unshared output would contain it twice.
                    AddCost(cost, costs_.at(e.v));
                } else {
                    Fail("list " + m.name + " holds an unsupported item");
                }
            }
            inProgress_.erase(id);
            recordLists_.emplace(id, list);
            costs_[id] = cost;
            m.value = list;
        }
        // Runs for a list already built as well, because each member needs its own elementType.
        // The first record that is not null gives the name; an empty or all-null list leaves it
        // empty.
        for (const NrbfRecord& r : *std::get<NrbfRecordList>(m.value)) {
            if (r) {
                m.elementType = r->typeName;
                break;
            }
        }
        return costs_.at(id);
    }

    const Parser& p_;
    // Records and lists can share one set, because every object in the stream has a unique id.
    std::unordered_set<int32_t> inProgress_;
    // This map and recordLists_ receive an object only when it is complete, so a lookup never
    // yields a half-built one.
    std::unordered_map<int32_t, NrbfRecord> records_;
    std::unordered_map<int32_t, NrbfIntList> intLists_;
    std::unordered_map<int32_t, NrbfRecordList> recordLists_;
    std::unordered_map<int32_t, size_t> costs_;  // of records and record lists, by id
};

}  // namespace

// The size is checked before any parsing. Damage in either phase surfaces as an NrbfError, and the
// result owns its data, so bytes need only live through the call.
NrbfObject NrbfReader::Read(std::string_view bytes) {
    if (bytes.size() > kNrbfMaxStreamBytes) {
        throw NrbfError("damaged save data: " + std::to_string(bytes.size()) + " bytes is over the limit of " +
                        std::to_string(kNrbfMaxStreamBytes));
    }
    Parser parser(bytes);
    // Has to finish first, since Builder follows references to objects anywhere in the stream.
    parser.Run();
    return Builder(parser).Root();
}

}  // namespace engine
