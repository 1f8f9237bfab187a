/*
 * Feeds the reader saved .NET streams, hand-built malformed ones and randomly damaged ones. Good
 * streams are compared as JSON, or member by member where JSON would hide a difference such as
 * shared lists. Bad streams must end in NrbfError, the one exception type these tests accept. The
 * fixtures and the byte builder come from the support header.
 */
#include "engine/platform/NrbfReader.h"

#include <gtest/gtest.h>

#include <random>

#include "NrbfTestSupport.h"

using namespace engine;
using namespace nrbftest;

TEST(NrbfReader, ReadsEveryDotNetFixtureToItsValues) {
    for (const std::string& name : kFixtures) {
        SCOPED_TRACE(name);
        const NrbfObject root = NrbfReader::Read(ReadBytes(FixtureDir() / (name + ".bin")));
        EXPECT_EQ(root.typeName, "DataHolder");
        // Both sides are ordered JSON, so the members must also come in the same order as in the
        // fixture.
        EXPECT_EQ(ToJson(root), ReadJson(FixtureDir() / (name + ".json")));
    }
}

TEST(NrbfReader, KeepsOneListReferencedByTwoFieldsAsOneList) {
    const NrbfObject root = NrbfReader::Read(ReadBytes(FixtureDir() / "shared.bin"));
    const auto& tap = std::get<NrbfIntList>(root.Find("tapPowerData")->value);
    const auto& hold = std::get<NrbfIntList>(root.Find("holdPowerData")->value);
    const auto& swipe = std::get<NrbfIntList>(root.Find("swipePowerData")->value);
    // Compares pointers, not contents: two equal copies would pass a value check but lose the
    // sharing.
    EXPECT_EQ(tap.get(), hold.get());
    EXPECT_NE(tap.get(), swipe.get());
}

TEST(NrbfReader, CountsOnlySizeItemsAndTellsNullEntryFromNullInnerList) {
    const NrbfObject root = NrbfReader::Read(ReadBytes(FixtureDir() / "capacity.bin"));
    // The list's size decides how many items count, not the length of the array behind it, so
    // spare capacity must not show up as extra values.
    EXPECT_EQ(*std::get<NrbfIntList>(root.Find("tapUnlockIndex")->value), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_TRUE(std::get<NrbfIntList>(root.Find("holdUnlokIndex")->value)->empty());
    const auto& powers = *std::get<NrbfRecordList>(root.Find("newPowerDatas")->value);
    ASSERT_EQ(powers.size(), 2u);  // capacity 4: the trailing nulls are not entries
    // The entry itself exists and only its inner list is null. ToJson prints both situations as
    // null, so the variant has to be inspected here.
    ASSERT_TRUE(powers[1]);
    EXPECT_TRUE(std::holds_alternative<std::nullptr_t>(powers[1]->Find("newPowerData")->value));
}

TEST(NrbfReader, RefusesHostileStreamsWithAClearError) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    Bytes deep;
    deep.Header();
    deep.Record(1, "x");
    // Gives 41 records with ids 1 to 41, each inside the one before. No reference is involved, so
    // the depth limit has to hold while the stream is being parsed.
    for (int i = 0; i < 40; ++i) deep.Record(2 + i, "x");  // each written in place of the last's value
    deep.Null().End();
    Bytes chain;  // acyclic, but deeper than any save record
    chain.Header();
    // Each round links record, list, array and next record by id. Round 0 uses ids 1, 2 and 3 and
    // points to 4; round 29 uses 88, 89 and 90 and points to 91, the record added after the loop.
    for (int i = 0; i < 30; ++i) chain.Record(1 + 3 * i, "x").Ref(2 + 3 * i).List(2 + 3 * i, 3 + 3 * i, 1).ObjectArray(3 + 3 * i, 1).Ref(4 + 3 * i);
    chain.Record(91, "x").Null().End();
    std::string big(kNrbfMaxStreamBytes + 1, '\0');

    // Each message is a fragment of the expected error, so a case cannot pass by failing for
    // another reason. Byte 0x42 is reported in decimal as 66. The huge array claims 2147483647
    // items but carries none, so the length itself must be refused before any item is read. The
    // three null runs take five bytes each yet stand for a million entries apiece, which a limit
    // on stream size alone would not catch.
    const std::vector<Case> cases = {
        {"empty", "", "ends early"},
        {"not a stream", "hello world", "not a serialized object stream"},
        {"wrong version", Bytes().Byte(0).Int(1).Int(-1).Int(2).Int(0).str(), "version"},
        {"no end", Bytes().Header().Record(1, "x").Null().str(), "ends early"},
        {"unknown record", Bytes().Header().Byte(0x42).str(), "unexpected record type 66"},
        {"missing object", Bytes().Header().Record(1, "x").Ref(7).End().str(), "missing object 7"},
        {"missing root", Bytes().Header(5).Record(1, "x").Null().End().str(), "missing object 5"},
        {"duplicate id", Bytes().Header().Record(1, "x").Null().IntArray(1, {}).End().str(), "duplicate object id 1"},
        {"reference cycle",
         Bytes().Header().Record(1, "x").Ref(2).List(2, 3, 1).ObjectArray(3, 1).Ref(4).Record(4, "y").Ref(2).End().str(),
         "cycle"},
        {"list holding itself", Bytes().Header().Record(1, "x").Ref(2).List(2, 2, 0).End().str(), "unsupported item type"},
        {"size over items", Bytes().Header().Record(1, "x").Ref(2).List(2, 3, 5).IntArray(3, {1, 2}).End().str(), "longer than its items"},
        {"negative size", Bytes().Header().Record(1, "x").Ref(2).List(2, 3, -1).IntArray(3, {1}).End().str(), "bad size"},
        {"null run past the end", Bytes().Header().Record(1, "x").Null().ObjectArray(2, 2).Byte(13).Byte(5).End().str(), "bad null run"},
        {"null run outside an array", Bytes().Header().Record(1, "x").Byte(13).Byte(2).End().str(), "unexpected record type 13"},
        {"huge array", Bytes().Header().Record(1, "x").Null().Byte(15).Int(2).Int(0x7fffffff).Byte(8).End().str(), "too long"},
        {"too many nulls",
         Bytes().Header().Record(1, "x").Null()
             .ObjectArray(2, 1000000).Byte(14).Int(1000000)
             .ObjectArray(3, 1000000).Byte(14).Int(1000000)
             .ObjectArray(4, 1000000).Byte(14).Int(1000000).End().str(),
         "too many array entries"},
        {"unknown metadata", Bytes().Header().Byte(1).Int(1).Int(8).End().str(), "unknown metadata 8"},
        {"unknown library", Bytes().Header().Byte(5).Int(1).Str("R").Int(0).Int(42).End().str(), "unknown library 42"},
        {"string member", Bytes().Header().Record(1, "x").Byte(6).Int(2).Str("hi").End().str(), "not a list"},
        {"list as root", Bytes().Header().List(1, 2, 0).IntArray(2, {}).End().str(), "root is not a record"},
        {"nested in place", deep.str(), "nested too deeply"},
        {"deep chain", chain.str(), "nested too deeply"},
        {"over a mebibyte", big, "over the limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            NrbfReader::Read(c.bytes);
            // Reached only if Read returned. Another exception type is not caught below and fails
            // the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const NrbfError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(NrbfReader, EveryTruncationAndRandomDamageEitherReadsOrFailsCleanly) {
    // A fixed seed repeats the same damage on each run, so a failure can be reproduced.
    std::mt19937 rng(20240607);
    for (const std::string& name : kFixtures) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(FixtureDir() / (name + ".bin"));
        // Covers each proper prefix, from no bytes to all but the last. None may be taken for a
        // whole stream, since the end record would be missing.
        for (size_t n = 0; n < bytes.size(); ++n) {
            EXPECT_THROW(NrbfReader::Read(bytes.substr(0, n)), NrbfError) << "length " << n;
        }
        for (int round = 0; round < 500; ++round) {
            std::string damaged = bytes;
            // One to four bytes. Two changes may hit the same position, or write the value already
            // there, so a round can leave the stream intact.
            const int changes = 1 + static_cast<int>(rng() % 4);
            for (int k = 0; k < changes; ++k) {
                damaged[rng() % damaged.size()] = static_cast<char>(rng() & 0xff);
            }
            // Damage may still give a readable stream, for example when it only alters a number,
            // so both outcomes pass. What fails is a crash or an exception of another type.
            try {
                NrbfReader::Read(damaged);
            } catch (const NrbfError&) {
            }
        }
    }
}
