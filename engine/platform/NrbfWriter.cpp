/*
 * Turns a graph of NrbfObject records into one NRBF byte string. Run writes the header, the
 * library and the root class, then works through a queue. A class or list writes its own record,
 * but for the lists, records and arrays it points to it writes only an id and queues them. Ids are
 * handed out at the moment of queueing and the queue is first in, first out, so object records
 * appear in rising id order. Output, ids, class metadata and queue are shared state of one
 * Emitter, which serves a single Run.
 */
#include "engine/platform/NrbfWriter.h"

#include "engine/platform/NrbfCodes.h"

#include <deque>
#include <unordered_map>

namespace engine {

namespace {

// Serves both as the member type in WriteClass and as the class name in WriteList; sharing one
// constant keeps the two identical.
constexpr std::string_view kIntListType =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
constexpr int32_t kLibraryId = 2;

using namespace nrbf;

class Emitter {
public:
    explicit Emitter(std::string_view library) : library_(library) {}

    std::string Run(const NrbfObject& root) {
        // The root takes id 1 and enters the map first, so a record list that leads back to the
        // root refers to id 1 instead of writing the root twice.
        const int32_t rootId = nextId_++;
        ids_.emplace(&root, rootId);
        Byte(0);  // SerializedStreamHeader
        Int(rootId);
        Int(-1);
        Int(1);
        Int(0);
        Byte(kBinaryLibrary);
        Int(kLibraryId);
        String(library_);
        // Library and objects share one id space. With the root at 1 and the library at 2, the
        // next object must get 3, not the 2 the counter holds here.
        nextId_ = kLibraryId + 1;
        WriteClass(rootId, root);
        while (!queue_.empty()) {
            // Copied before the pop, which destroys the queued element while the write below still
            // needs its elementType.
            Pending p = queue_.front();
            queue_.pop_front();
            switch (p.kind) {
                case Kind::IntList: WriteList(p.id, static_cast<const std::vector<int32_t>*>(p.ptr)->size(), {}, p); break;
                case Kind::RecordList: WriteList(p.id, static_cast<const std::vector<NrbfRecord>*>(p.ptr)->size(), p.elementType, p); break;
                case Kind::Record: WriteClass(p.id, *static_cast<const NrbfObject*>(p.ptr)); break;
                case Kind::IntArray: WriteIntArray(p.id, *static_cast<const std::vector<int32_t>*>(p.ptr)); break;
                case Kind::RecordArray: WriteRecordArray(p.id, *static_cast<const std::vector<NrbfRecord>*>(p.ptr), p.elementType); break;
            }
            CheckSize();
        }
        Byte(kMessageEnd);
        CheckSize();
        // A plain return would copy a member; the move avoids copying the whole stream and leaves
        // this Emitter spent.
        return std::move(out_);
    }

private:
    enum class Kind { IntList, RecordList, Record, IntArray, RecordArray };
    // The pointer is untyped and not owned: kind alone says what to cast it to, and the caller's
    // graph must stay alive and unchanged until Run ends. For the two array kinds it is the
    // address of the list's own vector.
    struct Pending {
        Kind kind;
        int32_t id;
        const void* ptr;
        std::string elementType;
    };

    void Byte(uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Low byte first, through unsigned so that the sign plays no part in the shifts: 258 becomes
    // 02 01 00 00 and -1 becomes FF FF FF FF.
    void Int(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(u >> (8 * i)));
    }
    void String(std::string_view s) {
        // 7-bit encoded length, low groups first.
        size_t n = s.size();
        // A set high bit means another byte follows. Length 300 gives 300 & 0x7f = 0x2C, written
        // as AC, then 300 >> 7 = 2, written as 02. The test comes last so that an empty string
        // still writes its single 0 byte.
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            Byte(b);
        } while (n);
        out_.append(s);
    }
    void CheckSize() const {
        if (out_.size() > kNrbfMaxStreamBytes) {
            throw NrbfError("record too large to store: over " + std::to_string(kNrbfMaxStreamBytes) + " bytes");
        }
    }
    static void CheckCount(size_t n) {
        if (n > kNrbfMaxListEntries) {
            throw NrbfError("list of " + std::to_string(n) + " entries is over the limit of " +
                            std::to_string(kNrbfMaxListEntries));
        }
    }
    std::string RecordListType(const std::string& elementType) const {
        return "System.Collections.Generic.List`1[[" + elementType + ", " + std::string(library_) + "]]";
    }

    // Writes a reference to a shared object, giving it an id and queueing it the first time.
    void Reference(const void* key, Kind kind, std::string elementType = {}) {
        // The insert takes effect only for an address not seen before, so the counter moves only
        // then. A known address yields just the reference, which is how shared records are written
        // once and cycles come to an end.
        auto [it, added] = ids_.emplace(key, nextId_);
        if (added) {
            ++nextId_;
            queue_.push_back({kind, it->second, key, std::move(elementType)});
        }
        Byte(kMemberReference);
        Int(it->second);
    }
    // Arrays belong to one list only: always a new object.
    void NewObject(const void* ptr, Kind kind, std::string elementType = {}) {
        // The array is queued under the same vector address as its list, and ids_ already maps
        // that address to the list's id. Going through Reference would make _items point at the
        // list itself.
        const int32_t id = nextId_++;
        queue_.push_back({kind, id, ptr, std::move(elementType)});
        Byte(kMemberReference);
        Int(id);
    }
    // First class of a shape writes its metadata; later ones point back at it.
    bool ReuseMetadata(int32_t id, const std::string& signature) {
        // The stored id belongs to the object that wrote this signature first; on false the caller
        // must write the full metadata straight away, since later objects will name that id. On
        // true only the values remain to be written.
        auto [it, added] = metadata_.emplace(signature, id);
        if (added) return false;
        Byte(kClassWithId);
        Int(id);
        Int(it->second);
        return true;
    }

    void WriteClass(int32_t id, const NrbfObject& obj) {
        // Covers the type name and each member's name, value kind and element type, so two objects
        // of one type name but different members do not share metadata.
        std::string signature = obj.typeName;
        for (const NrbfMember& m : obj.members) {
            signature += '\n' + m.name + '\t' + std::to_string(m.value.index()) + '\t' + m.elementType;
        }
        if (!ReuseMetadata(id, signature)) {
            Byte(kClassWithMembersAndTypes);
            Int(id);
            String(obj.typeName);
            Int(static_cast<int32_t>(obj.members.size()));
            for (const NrbfMember& m : obj.members) String(m.name);
            for (const NrbfMember& m : obj.members) {
                // The indexes depend on the order of types in the member's variant: 1 is Int32, 2
                // an int list, above that a record list. Reordering the variant means changing
                // this switch and the next one.
                switch (m.value.index()) {
                    case 0: Byte(kObject); break;
                    case 1: Byte(kPrimitive); break;
                    default: Byte(kSystemClass); break;
                }
            }
            for (const NrbfMember& m : obj.members) {
                switch (m.value.index()) {
                    case 0: break;
                    case 1: Byte(kInt32); break;
                    case 2: String(kIntListType); break;
                    default: String(RecordListType(m.elementType)); break;
                }
            }
            Int(kLibraryId);
        }
        // Values carry no names, so they must follow the member order of the metadata. A null list
        // keeps its declared list type and writes a null here, leaving the signature unchanged.
        for (const NrbfMember& m : obj.members) {
            if (const int32_t* v = std::get_if<int32_t>(&m.value)) {
                Int(*v);
            } else if (const NrbfIntList* l = std::get_if<NrbfIntList>(&m.value); l && *l) {
                Reference(l->get(), Kind::IntList);
            } else if (const NrbfRecordList* r = std::get_if<NrbfRecordList>(&m.value); r && *r) {
                Reference(r->get(), Kind::RecordList, m.elementType);
            } else {
                Byte(kObjectNull);
            }
        }
    }

    void WriteList(int32_t id, size_t size, const std::string& elementType, const Pending& p) {
        // Checked before a byte of the list is written; the same count then bounds the array
        // queued below.
        CheckCount(size);
        const bool ints = p.kind == Kind::IntList;
        const std::string typeName = ints ? std::string(kIntListType) : RecordListType(elementType);
        if (!ReuseMetadata(id, typeName)) {
            Byte(kSystemClassWithMembersAndTypes);
            Int(id);
            String(typeName);
            Int(3);
            String("_items");
            String("_size");
            String("_version");
            Byte(ints ? kPrimitiveArray : kClass);
            Byte(kPrimitive);
            Byte(kPrimitive);
            if (ints) {
                Byte(kInt32);
            } else {
                String(elementType + "[]");
                Int(kLibraryId);
            }
            Byte(kInt32);
            Byte(kInt32);
        }
        // The values follow the order of the names above: _items, _size, _version. The array has
        // exactly the list's length, and an empty list still gets one, of length 0.
        NewObject(p.ptr, ints ? Kind::IntArray : Kind::RecordArray, elementType);
        Int(static_cast<int32_t>(size));
        Int(0);  // _version: only enumerators look at it
    }

    void WriteIntArray(int32_t id, const std::vector<int32_t>& items) {
        Byte(kArraySinglePrimitive);
        Int(id);
        Int(static_cast<int32_t>(items.size()));
        Byte(kInt32);
        for (int32_t v : items) Int(v);
    }

    void WriteRecordArray(int32_t id, const std::vector<NrbfRecord>& items, const std::string& elementType) {
        Byte(kBinaryArray);
        Int(id);
        Byte(0);  // single-dimensional
        Int(1);   // rank
        Int(static_cast<int32_t>(items.size()));
        Byte(kClass);
        String(elementType);
        Int(kLibraryId);
        size_t i = 0;
        while (i < items.size()) {
            if (items[i]) {
                Reference(items[i].get(), Kind::Record);
                ++i;
                continue;
            }
            // Adjacent nulls are folded into one record, in the shortest form that holds the
            // count. For {a, null, null, null, b} the output is a reference, one run record with
            // count byte 3, and a reference; 300 nulls need the four-byte count.
            size_t run = 0;
            while (i < items.size() && !items[i]) ++run, ++i;
            if (run == 1) {
                Byte(kObjectNull);
            } else if (run < 256) {
                Byte(kObjectNullMultiple256);
                Byte(static_cast<uint8_t>(run));
            } else {
                Byte(kObjectNullMultiple);
                Int(static_cast<int32_t>(run));
            }
        }
    }

    std::string_view library_;
    std::string out_;
    int32_t nextId_ = 1;
    std::unordered_map<const void*, int32_t> ids_;
    std::unordered_map<std::string, int32_t> metadata_;
    std::deque<Pending> queue_;
};

}  // namespace

std::string NrbfWriter::Write(const NrbfObject& root, std::string_view libraryName) {
    return Emitter(libraryName).Run(root);
}

}  // namespace engine
