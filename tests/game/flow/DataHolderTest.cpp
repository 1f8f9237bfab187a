/*
 * Checks the save record as a binary stream, as JSON and as an NrbfObject. Fixture pairs of .bin
 * and .json serve as the reference: a record read from the first must show the values of the
 * second, also after it is written out and read again. Other tests follow identity rather than
 * values, since two fields that hold one list must still hold one list after the stream or the
 * JSON is read back. The rest feed in unfit input and look at the exception, NrbfError for streams
 * and std::invalid_argument for JSON.
 */
#include "game/flow/DataHolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/NrbfError.h"
#include "tests/engine/platform/DotNetCheck.h"
#include "tests/engine/platform/PlatformTestDir.h"

namespace {

// Each name stands for two files, name.bin and name.json, and the tests read both, so a new entry
// needs the pair.
const std::vector<std::string> kFixtures = {"gmD", "puD", "dsD", "lvlPsD", "capacity", "shared", "full", "empty"};

std::filesystem::path Fixture(const std::string& file) {
    return std::filesystem::path(VOODORIA_FIXTURES_DIR) / "nrbf" / file;
}

IntList L(std::vector<int> v) { return std::make_shared<std::vector<int>>(std::move(v)); }

// Every manager's fields at once, all set, so each constructor shows what it copies.
struct EveryField {
    // The numbers must stay nonzero, because FilledFields takes a 0 for a field that was not
    // copied.
    int levelNumber = 17, coinCount = 1234, controlUnlockNumber = 5;
    IntList tapUnlockIndex = L({1, 1, 0}), holdUnlokIndex = L({1, 0, 0}), swipeUnlockIndex = L({1, 0});
    NewPowerDataList newPowerDatas = std::make_shared<std::vector<std::shared_ptr<NewPowerData>>>(
        std::vector<std::shared_ptr<NewPowerData>>{std::make_shared<NewPowerData>(NewPowerData{L({0, 1, 0})})});
    IntList tapPowerData = L({2, 1, 1}), holdPowerData = L({1, 3, 1}), swipePowerData = L({5, 1});
    int soulCount = 987, upgradeNumber = 3;
    IntList legendarySkinsUnlockData = L({1, 0}), rareSkinsUnlockData = L({0, 1});
    IntList selectedPower = L({3, 4, 2});
    int selectedSlot = 1;
};

// Goes through the JSON form, where an unset list is null and an unset number is 0. A list that is
// present but empty still counts as filled.
std::set<std::string> FilledFields(const DataHolder& d) {
    std::set<std::string> out;
    const auto json = d.ToJson();
    for (const auto& [key, value] : json.items()) {
        if (!value.is_null() && value != 0) out.insert(key);
    }
    return out;
}

}  // namespace

TEST(DataHolder, ReadsEveryFixtureAndWritesItBackToTheSameValues) {
    for (const std::string& name : kFixtures) {
        SCOPED_TRACE(name);
        const auto expected = nlohmann::ordered_json::parse(platformtest::Slurp(Fixture(name + ".json")));
        const DataHolder d = DataHolder::Deserialize(platformtest::Slurp(Fixture(name + ".bin")));
        // ordered_json compares objects in key order, so this also pins the order in which ToJson
        // writes the fields.
        EXPECT_EQ(d.ToJson(), expected);
        // The second trip compares values and not bytes, since a list's stored version may differ
        // from the fixture's.
        EXPECT_EQ(DataHolder::Deserialize(d.Serialize()).ToJson(), expected);
    }
    // Lists built from arrays carry version 0, so this record comes out byte for byte as .NET wrote it.
    const std::string dotnet = platformtest::Slurp(Fixture("puD.bin"));
    EXPECT_EQ(DataHolder::Deserialize(dotnet).Serialize(), dotnet);
}

TEST(DataHolder, DotNetReadsTheRecordsWeSave) {
    platformtest::TempDir dir;
    platformtest::DotNetCheck dotnet(dir.path());
    // The check depends on what the machine has installed; a reason that is not empty says why it
    // cannot run, and the test is skipped instead of failed.
    if (!dotnet.reason().empty()) GTEST_SKIP() << dotnet.reason();
    for (const std::string& name : kFixtures) {
        SCOPED_TRACE(name);
        const auto file = dir.path() / name;
        // The file handed to .NET is the one Serialize produced, not the fixture, so it is our
        // writer that is tested.
        platformtest::Spit(file, DataHolder::Deserialize(platformtest::Slurp(Fixture(name + ".bin"))).Serialize());
        EXPECT_EQ(dotnet.Read(file), nlohmann::ordered_json::parse(platformtest::Slurp(Fixture(name + ".json"))));
    }
}

TEST(DataHolder, EachOwnerFillsOnlyItsOwnFieldsAndSharesItsLists) {
    const EveryField m;
    struct Case {
        const char* owner;
        DataHolder record;
        std::set<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"game manager", DataHolder::FromGameManager(m),
         {"levelNumber", "totalCoin", "controlUnlockNumber", "tapUnlockIndex", "holdUnlokIndex", "swipeUnlockIndex", "newPowerDatas"}},
        {"power upgrades", DataHolder::FromPowerUpgradeManager(m),
         {"tapPowerData", "holdPowerData", "swipePowerData", "soulCount", "upgradeNumber"}},
        {"doll shop", DataHolder::FromDollShopManager(m), {"legendarySkinsUnlockData", "rareSkinsUnlockData"}},
        {"power slots", DataHolder::FromInLevelPowerSelection(m), {"selectedPower", "selectedSlot"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        EXPECT_EQ(FilledFields(c.record), c.fields);
    }
    const DataHolder gm = DataHolder::FromGameManager(m);
    // The owner's coinCount becomes totalCoin in the record, the one field here whose name changes
    // on the way.
    EXPECT_EQ(gm.totalCoin, m.coinCount);
    // Pointers are compared, so record and owner hold one vector: an element changed in place
    // through either shows in both.
    EXPECT_EQ(gm.tapUnlockIndex.get(), m.tapUnlockIndex.get());  // a snapshot of the live list
    EXPECT_EQ(gm.newPowerDatas.get(), m.newPowerDatas.get());
}

TEST(DataHolder, SharedEntriesStaySharedThroughTheFile) {
    DataHolder d;
    auto flags = std::make_shared<NewPowerData>(NewPowerData{L({1, 0})});
    // The null between the two references checks that an empty entry keeps its place and does not
    // shift the shared one.
    d.newPowerDatas = std::make_shared<std::vector<std::shared_ptr<NewPowerData>>>(
        std::vector<std::shared_ptr<NewPowerData>>{flags, nullptr, flags});
    d.tapPowerData = d.holdPowerData = L({4, 5});
    const DataHolder back = DataHolder::Deserialize(d.Serialize());
    // The indexing below needs three entries, so a wrong size has to end the test here.
    ASSERT_EQ(back.newPowerDatas->size(), 3u);
    EXPECT_EQ((*back.newPowerDatas)[0].get(), (*back.newPowerDatas)[2].get());
    EXPECT_EQ((*back.newPowerDatas)[1], nullptr);
    EXPECT_EQ(back.tapPowerData.get(), back.holdPowerData.get());
}

TEST(DataHolder, AListSharedFromManyPlacesIsBoundedOnLoadAndPrintedOnce) {
    auto flags = std::make_shared<NewPowerData>(NewPowerData{L({1, 0, 1})});
    auto sharedBy = [&](size_t places) {
        DataHolder d;
        // This constructor copies the pointer, so each place refers to the same NewPowerData.
        d.newPowerDatas = std::make_shared<std::vector<std::shared_ptr<NewPowerData>>>(places, flags);
        d.tapPowerData = d.holdPowerData = L({4, 5});
        return d;
    };
    // 100k references to one record: a small file that would expand to megabytes once walked.
    const std::string amplified = sharedBy(100000).Serialize();
    // The stream must be under the size limit, otherwise the load could be refused for its length
    // and the expansion bound would go untested.
    ASSERT_LT(amplified.size(), engine::kNrbfMaxStreamBytes);
    try {
        DataHolder::Deserialize(amplified);
        ADD_FAILURE() << "accepted";
    } catch (const engine::NrbfError& e) {
        // The message is checked as well as the type, because other faults in a stream also raise
        // NrbfError.
        EXPECT_NE(std::string(e.what()).find("expand"), std::string::npos) << e.what();
    }

    // A little sharing loads, and the inspector's view names each list after its first place.
    const DataHolder d = DataHolder::Deserialize(sharedBy(3).Serialize());
    const auto view = d.ToJson(true);
    // tapPowerData is the earlier place, so it prints the numbers 4 and 5, and holdPowerData only
    // refers to it.
    EXPECT_EQ(view["holdPowerData"], (nlohmann::ordered_json{{"sameAs", "tapPowerData"}}));
    EXPECT_EQ(view["newPowerDatas"][0], (nlohmann::ordered_json{1, 0, 1}));
    EXPECT_EQ(view["newPowerDatas"][2], (nlohmann::ordered_json{{"sameAs", "newPowerDatas[0]"}}));
    // Read back, the named places are the same list again.
    const DataHolder back = DataHolder::FromJson(nlohmann::json::parse(view.dump()));
    EXPECT_EQ(back.holdPowerData.get(), back.tapPowerData.get());
    EXPECT_EQ((*back.newPowerDatas)[2]->newPowerData.get(), (*back.newPowerDatas)[0]->newPowerData.get());
    EXPECT_EQ(back.ToJson(), d.ToJson());
    // The named field is absent from this object, so there is no list to refer to and the text is
    // refused.
    EXPECT_THROW(DataHolder::FromJson(nlohmann::json::parse(R"({"tapPowerData":{"sameAs":"holdPowerData"}})")),
                 std::invalid_argument);
}

TEST(DataHolder, JsonRoundTripsAndNamesTheFirstBadField) {
    const auto full = nlohmann::json::parse(platformtest::Slurp(Fixture("full.json")));
    EXPECT_EQ(DataHolder::FromJson(full).ToJson(), nlohmann::ordered_json::parse(platformtest::Slurp(Fixture("full.json"))));
    // An object without fields is valid and gives the default record, the same as the empty
    // fixture.
    EXPECT_EQ(DataHolder::FromJson(nlohmann::json::object()).ToJson(),
              nlohmann::ordered_json::parse(platformtest::Slurp(Fixture("empty.json"))));
    // Each text is paired with a part of the message it must cause. 2147483648 is one more than a
    // 32-bit int can hold, and a bad list element is named with its index, as in
    // tapUnlockIndex[1].
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"[]", "JSON object"},
        {R"({"levelNumbr":1})", "levelNumbr"},
        {R"({"totalCoin":2147483648})", "totalCoin"},
        {R"({"totalCoin":1.5})", "totalCoin"},
        {R"({"tapUnlockIndex":[1,"x"]})", "tapUnlockIndex[1]"},
        {R"({"selectedPower":{}})", "selectedPower"},
        {R"({"newPowerDatas":[[1],3]})", "newPowerDatas[1]"},
    };
    for (const auto& [text, field] : bad) {
        SCOPED_TRACE(text);
        try {
            DataHolder::FromJson(nlohmann::json::parse(text));
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
        }
    }
}

TEST(DataHolder, ForeignShapesAreDamagedNotGuessed) {
    // A stream of the right format whose record lacks the save fields.
    DataHolder d;
    engine::NrbfObject other = d.ToNrbf();
    // One member fewer is enough to refuse the record. Each later step starts from a new ToNrbf,
    // so it carries a single fault.
    other.members.pop_back();
    EXPECT_THROW(DataHolder::FromNrbf(other), engine::NrbfError);
    other = d.ToNrbf();
    other.members[0].value = std::make_shared<std::vector<int32_t>>();  // levelNumber as a list
    EXPECT_THROW(DataHolder::FromNrbf(other), engine::NrbfError);
    other = d.ToNrbf();
    // Members are addressed by position, so a field added to the record ahead of this one shifts
    // the index.
    other.members[11].value = std::make_shared<std::vector<int32_t>>();  // newPowerDatas of ints
    EXPECT_THROW(DataHolder::FromNrbf(other), engine::NrbfError);
}
