#include "engine/platform/NrbfWriter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "NrbfTestSupport.h"
#include "engine/platform/NrbfReader.h"

using namespace engine;
using namespace nrbftest;

namespace {

constexpr std::string_view kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A graph with every kind of null the format has: a typed null list, a null entry, a null run of
// each length class and a null inner list.
NrbfObject NullHeavyGraph() {
    NrbfObject root = NrbfReader::Read(ReadBytes(FixtureDir() / "empty.bin"));
    auto entry = std::make_shared<NrbfObject>();
    entry->typeName = "GameManager+NewPowerData";
    entry->members.push_back({"newPowerData", std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1, 0}), {}});
    auto hollow = std::make_shared<NrbfObject>();
    hollow->typeName = "GameManager+NewPowerData";
    hollow->members.push_back({"newPowerData", NrbfIntList{}, {}});
    auto list = std::make_shared<std::vector<NrbfRecord>>();
    list->push_back(entry);
    list->push_back(nullptr);
    list->push_back(hollow);
    list->insert(list->end(), 2, nullptr);
    list->push_back(entry);  // the same record twice
    list->insert(list->end(), 300, nullptr);
    for (auto& m : root.members) {
        if (m.name == "newPowerDatas") {
            m.value = list;
            m.elementType = "GameManager+NewPowerData";
        }
        if (m.name == "selectedPower") m.value = std::make_shared<std::vector<int32_t>>();
    }
    return root;
}

std::filesystem::path TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nrbf-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Shell(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    status = ::pclose(pipe);
    return out;
}

}  // namespace

TEST(NrbfWriter, WhatItWritesReadsBackToTheSameValues) {
    for (const std::string& name : kFixtures) {
        SCOPED_TRACE(name);
        const NrbfObject original = NrbfReader::Read(ReadBytes(FixtureDir() / (name + ".bin")));
        const NrbfObject copy = NrbfReader::Read(NrbfWriter::Write(original, kLibrary));
        EXPECT_EQ(ToJson(copy), ReadJson(FixtureDir() / (name + ".json")));
    }
    const NrbfObject nulls = NullHeavyGraph();
    const NrbfObject copy = NrbfReader::Read(NrbfWriter::Write(nulls, kLibrary));
    EXPECT_EQ(ToJson(copy), ToJson(nulls));
    const auto& list = *std::get<NrbfRecordList>(copy.Find("newPowerDatas")->value);
    ASSERT_EQ(list.size(), 306u);
    EXPECT_EQ(list[0].get(), list[5].get());
}

TEST(NrbfWriter, RefusesWhatTheReaderWouldRefuse) {
    NrbfObject root{"R", {}};
    root.members.push_back({"l", std::make_shared<std::vector<int32_t>>(300000, 7), {}});
    EXPECT_THROW(NrbfWriter::Write(root, kLibrary), NrbfError);  // over a mebibyte
    auto nulls = std::make_shared<std::vector<NrbfRecord>>(kNrbfMaxListEntries + 1);
    root.members[0] = {"l", nulls, "E"};
    EXPECT_THROW(NrbfWriter::Write(root, kLibrary), NrbfError);  // small, but too many entries
}

TEST(NrbfWriter, DotNetReadsWhatWeWrite) {
    if (!OnPath("mono") || !OnPath("mcs")) GTEST_SKIP() << "mono and mcs are not installed";
    const std::filesystem::path check = std::filesystem::path(VOODORIA_SHARED_DIR) / "tools" / "dotnet-nrbf" / "Check.cs";
    if (!std::filesystem::exists(check)) GTEST_SKIP() << "no .NET checker at " << check;
    const std::filesystem::path dir = TempDir();
    int status = 0;
    const std::string exe = (dir / "Check.exe").string();
    const std::string log = Shell("mcs -nologo -out:'" + exe + "' '" + check.string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << log;

    std::vector<std::pair<std::string, NrbfObject>> graphs;
    for (const std::string& name : kFixtures) graphs.emplace_back(name, NrbfReader::Read(ReadBytes(FixtureDir() / (name + ".bin"))));
    graphs.emplace_back("nulls", NullHeavyGraph());
    for (const auto& [name, graph] : graphs) {
        SCOPED_TRACE(name);
        const std::filesystem::path file = dir / name;
        {
            std::ofstream out(file, std::ios::binary);
            out << NrbfWriter::Write(graph, kLibrary);
        }
        const std::string json = Shell("mono '" + exe + "' '" + file.string() + "' 2>&1", status);
        ASSERT_EQ(status, 0) << json;
        EXPECT_EQ(nlohmann::ordered_json::parse(json), ToJson(graph));
    }
    std::filesystem::remove_all(dir);
}
