/*
 * Checks the writer by reading its output back, first with the engine's own reader and then, where
 * it is available, with .NET. Besides the fixtures, both routes use a graph built here to hold
 * nulls in many positions. A separate test makes sure that graphs beyond the reader's limits are
 * refused at writing, before an unreadable save exists.
 */
#include "engine/platform/NrbfWriter.h"

#include <gtest/gtest.h>

#include "DotNetCheck.h"
#include "NrbfTestSupport.h"
#include "PlatformTestDir.h"
#include "engine/platform/NrbfReader.h"

using namespace engine;
using namespace nrbftest;

namespace {

constexpr std::string_view kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A graph with every kind of null the format has: a typed null list, a null entry, a null run of
// each length class and a null inner list.
NrbfObject NullHeavyGraph() {
    // Starts from a real fixture so that the root already has its type name and members; only two
    // values are replaced.
    NrbfObject root = NrbfReader::Read(ReadBytes(FixtureDir() / "empty.bin"));
    auto entry = std::make_shared<NrbfObject>();
    entry->typeName = "GameManager+NewPowerData";
    entry->members.push_back({"newPowerData", std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 0}), {}});
    auto hollow = std::make_shared<NrbfObject>();
    hollow->typeName = "GameManager+NewPowerData";
    // An existing record with a null inner list, as opposed to the null entry pushed into the list
    // below.
    hollow->members.push_back({"newPowerData", NrbfIntList{}, {}});
    auto list = std::make_shared<std::vector<NrbfRecord>>();
    list->push_back(entry);
    list->push_back(nullptr);
    list->push_back(hollow);
    // The list ends up as entry, null, hollow, two nulls, entry and 300 nulls: 306 in all, with
    // the repeated record at index 5. A run of 300 does not fit a one-byte count, while a run of
    // two does.
    list->insert(list->end(), 2, nullptr);
    list->push_back(entry);  // the same record twice
    list->insert(list->end(), 300, nullptr);
    for (auto& m : root.members) {
        if (m.name == "newPowerDatas") {
            m.value = list;
            m.elementType = "GameManager+NewPowerData";
        }
        // Empty but not null, which must survive as a different value.
        if (m.name == "selectedPower") m.value = std::make_shared<std::vector<int32_t>>();
    }
    return root;
}

}  // namespace

TEST(NrbfWriter, WhatItWritesReadsBackToTheSameValues) {
    for (const std::string& name : kFixtures) {
        SCOPED_TRACE(name);
        const NrbfObject original = NrbfReader::Read(ReadBytes(FixtureDir() / (name + ".bin")));
        const NrbfObject copy = NrbfReader::Read(NrbfWriter::Write(original, kLibrary));
        // Compared with the stored JSON rather than with the original graph, so a value misread
        // both times would still be noticed.
        EXPECT_EQ(ToJson(copy), ReadJson(FixtureDir() / (name + ".json")));
    }
    const NrbfObject nulls = NullHeavyGraph();
    const NrbfObject copy = NrbfReader::Read(NrbfWriter::Write(nulls, kLibrary));
    EXPECT_EQ(ToJson(copy), ToJson(nulls));
    const auto& list = *std::get<NrbfRecordList>(copy.Find("newPowerDatas")->value);
    ASSERT_EQ(list.size(), 306u);
    // Writing has to keep identity: the record stored twice must come back as one object, not as
    // two equal ones.
    EXPECT_EQ(list[0].get(), list[5].get());
}

TEST(NrbfWriter, RefusesWhatTheReaderWouldRefuse) {
    NrbfObject root{"R", {}};
    // 300000 integers of four bytes make 1200000 bytes, above the 1048576 of a mebibyte.
    root.members.push_back({"l", std::make_shared<std::vector<int32_t>>(300000, 7), {}});
    EXPECT_THROW(NrbfWriter::Write(root, kLibrary), NrbfError);  // over a mebibyte
    auto nulls = std::make_shared<std::vector<NrbfRecord>>(kNrbfMaxListEntries + 1);
    // Replaces the large list, so that only the entry limit can cause the second refusal.
    root.members[0] = {"l", nulls, "E"};
    EXPECT_THROW(NrbfWriter::Write(root, kLibrary), NrbfError);  // small, but too many entries
}

TEST(NrbfWriter, DotNetReadsWhatWeWrite) {
    platformtest::TempDir dir;
    platformtest::DotNetCheck dotnet(dir.path());
    // Without a usable .NET the test is skipped and the reason shown, rather than failed.
    if (!dotnet.reason().empty()) GTEST_SKIP() << dotnet.reason();
    std::vector<std::pair<std::string, NrbfObject>> graphs;
    for (const std::string& name : kFixtures) graphs.emplace_back(name, NrbfReader::Read(ReadBytes(FixtureDir() / (name + ".bin"))));
    graphs.emplace_back("nulls", NullHeavyGraph());
    for (const auto& [name, graph] : graphs) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = dir.path() / name;
        platformtest::Spit(file, NrbfWriter::Write(graph, kLibrary));
        EXPECT_EQ(dotnet.Read(file), ToJson(graph));
    }
}
