/*
 * Exercises the five save files through small owner components on a real runtime and a temporary
 * directory. Loading a file for the first time writes it from the owner's current values and sets
 * a preference named after the file; later loads accept the file on the strength of that marker.
 * Destroying one Game and building another over the same directory plays the part of a restart.
 * The tests then take away or damage one side, file or preferences, and check what the owner gets,
 * what is left on disk and what is logged.
 */
#include "game/flow/SaveSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/engine/platform/PlatformTestDir.h"

namespace {

IntList L(std::vector<int> v) { return std::make_shared<std::vector<int>>(std::move(v)); }

// Stand-ins with the owning managers' field names and their scene starting values; the game
// manager loads the way the real one does: counters from "/gmD", tutorial flags from "/tuD".
class FakeGameManager : public engine::Component {
    COMPONENT(FakeGameManager)
public:
    int levelNumber = 1, coinCount = 0, controlUnlockNumber = 1;
    IntList tapUnlockIndex = L({1, 0, 0}), holdUnlokIndex = L({0, 0, 0}), swipeUnlockIndex = L({0, 0});
    NewPowerDataList newPowerDatas = std::make_shared<std::vector<std::shared_ptr<NewPowerData>>>(
        std::vector<std::shared_ptr<NewPowerData>>{std::make_shared<NewPowerData>(NewPowerData{L({1, 1, 1})}),
                                                   std::make_shared<NewPowerData>(NewPowerData{L({1, 1, 1})}),
                                                   std::make_shared<NewPowerData>(NewPowerData{L({1, 1})})});
    // Nothing is assigned when the first file fails, so the owner keeps its values. If only the
    // second fails, the counters have already been taken over and the tutorial flags stay as they
    // were.
    bool LoadData() {
        auto gm = SaveSystem::LoadGMData(*this);
        if (!gm) return false;
        coinCount = gm->totalCoin;
        controlUnlockNumber = gm->controlUnlockNumber;
        tapUnlockIndex = gm->tapUnlockIndex;
        holdUnlokIndex = gm->holdUnlokIndex;
        swipeUnlockIndex = gm->swipeUnlockIndex;
        levelNumber = gm->levelNumber;
        auto tu = SaveSystem::LoadTutorialData(*this);
        if (!tu) return false;
        // The flags come from this second record although the first one has a field for them too,
        // so a later save of the counters cannot bring back old flags.
        newPowerDatas = tu->newPowerDatas;
        return true;
    }
};
// Holds the fields the upgrade record copies, with nonzero levels and empty counters as the start
// of a new game.
class FakePowerUpgradeManager : public engine::Component {
    COMPONENT(FakePowerUpgradeManager)
public:
    IntList tapPowerData = L({1, 1, 1}), holdPowerData = L({1, 1, 1}), swipePowerData = L({1, 1});
    int soulCount = 0, upgradeNumber = 0;
};
class FakeDollShopManager : public engine::Component {
    COMPONENT(FakeDollShopManager)
public:
    IntList legendarySkinsUnlockData = L({1, 0, 0, 0, 0, 0}), rareSkinsUnlockData = L({0, 0, 0, 0});
};
class FakeInLevelPowerSelection : public engine::Component {
    COMPONENT(FakeInLevelPowerSelection)
public:
    IntList selectedPower = L({0, 0, 0});
    int selectedSlot = 0;
};

// One level scene's worth of owners on a runtime over a data directory; a new Game is a restart.
struct Game {
    // The components belong to the runtime's scene, so the four pointers are good for as long as
    // this Game lives.
    explicit Game(const std::filesystem::path& dir) : runtime(Options(dir)) {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        auto& go = runtime.activeScene().CreateGameObject("managers");
        gm = &go.AddComponent<FakeGameManager>();
        pu = &go.AddComponent<FakePowerUpgradeManager>();
        ds = &go.AddComponent<FakeDollShopManager>();
        ps = &go.AddComponent<FakeInLevelPowerSelection>();
    }
    static engine::RuntimeOptions Options(const std::filesystem::path& dir) {
        engine::RuntimeOptions o;
        // An empty path is allowed here and means that there is nowhere to store anything.
        o.dataDirectory = dir;
        return o;
    }
    engine::PlayerPrefs& prefs() { return runtime.system<engine::PlayerPrefs>(); }

    engine::Runtime runtime;
    FakeGameManager* gm;
    FakePowerUpgradeManager* pu;
    FakeDollShopManager* ds;
    FakeInLevelPowerSelection* ps;
};

struct FileCase {
    std::string_view file;
    std::function<std::optional<DataHolder>(Game&)> load;
    // Evaluated when called, so it follows changes made to the owner in the meantime.
    std::function<nlohmann::ordered_json(Game&)> expected;  // the owner's own values as a record
};

// The first two rows build the same kind of record from the same owner; they differ in the file
// and in the function that loads it.
std::vector<FileCase> FileCases() {
    return {
        {SaveSystem::kGameManagerFile, [](Game& g) { return SaveSystem::LoadGMData(*g.gm); },
         [](Game& g) { return DataHolder::FromGameManager(*g.gm).ToJson(); }},
        {SaveSystem::kTutorialFile, [](Game& g) { return SaveSystem::LoadTutorialData(*g.gm); },
         [](Game& g) { return DataHolder::FromGameManager(*g.gm).ToJson(); }},
        {SaveSystem::kPowerUpgradeFile, [](Game& g) { return SaveSystem::LoadPowerUpgradeData(*g.pu); },
         [](Game& g) { return DataHolder::FromPowerUpgradeManager(*g.pu).ToJson(); }},
        {SaveSystem::kDollShopFile, [](Game& g) { return SaveSystem::LoadDollShopData(*g.ds); },
         [](Game& g) { return DataHolder::FromDollShopManager(*g.ds).ToJson(); }},
        {SaveSystem::kInLevelPowerSelectionFile, [](Game& g) { return SaveSystem::LoadInGamePowerSlectionData(*g.ps); },
         [](Game& g) { return DataHolder::FromInLevelPowerSelection(*g.ps).ToJson(); }},
    };
}

std::filesystem::path FileOf(const platformtest::TempDir& dir, std::string_view name) {
    // The names begin with a slash, as in "/gmD". Joined as it is, such a name would count as an
    // absolute path and replace the directory, so the slash is cut off.
    return dir.path() / std::string(name.substr(1));
}

}  // namespace

TEST(SaveSystem, FirstStartWritesEachFileFromTheSceneValuesAndTrustsIt) {
    platformtest::TempDir dir;
    Game game(dir.path());
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(std::string(c.file));
        // There is no file yet, so this load has to create it and return the owner's own values.
        const auto record = c.load(game);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->ToJson(), c.expected(game));
        EXPECT_TRUE(std::filesystem::exists(FileOf(dir, c.file)));
        // The marker tells later loads that this file was written under the present preferences.
        EXPECT_EQ(game.prefs().GetInt(std::string(c.file)), 1);
    }
    // A missing file on the first start is the normal case and must not be logged as a fault.
    EXPECT_EQ(game.runtime.log().lines().size(), 0u);
}

TEST(SaveSystem, ProgressSurvivesARestartAndCountersAndTutorialFlagsComeFromTheirOwnFiles) {
    platformtest::TempDir dir;
    {
        Game game(dir.path());
        // The first load creates both of the game manager's files and replaces the owner's lists
        // with those of the records.
        ASSERT_TRUE(game.gm->LoadData());
        ASSERT_TRUE(SaveSystem::LoadPowerUpgradeData(*game.pu));
        (*game.gm->newPowerDatas)[0]->newPowerData = L({0, 1, 1});  // a tutorial closed
        // The flags now stored are {0, 1, 1} for the first entry and {1, 1, 1} for the second.
        SaveSystem::SaveTutorialData(*game.gm);
        game.gm->coinCount = 300;  // a later coin change rewrites only "/gmD"
        game.gm->levelNumber = 4;
        SaveSystem::SaveGMData(*game.gm);
        (*game.gm->newPowerDatas)[1]->newPowerData = L({0, 0, 0});  // not saved: "/tuD" keeps the older flags
        game.pu->soulCount = 55;
        SaveSystem::SavePowerUpgradeData(*game.pu);
    }
    // The block above has ended, so the first runtime is gone and what is read here comes from the
    // disk.
    Game game(dir.path());
    ASSERT_TRUE(game.gm->LoadData());
    EXPECT_EQ(game.gm->coinCount, 300);
    EXPECT_EQ(game.gm->levelNumber, 4);
    EXPECT_EQ(*(*game.gm->newPowerDatas)[0]->newPowerData, (std::vector<int>{0, 1, 1}));
    // The zeros set after the last tutorial save were never written, so the flags of that save
    // come back.
    EXPECT_EQ(*(*game.gm->newPowerDatas)[1]->newPowerData, (std::vector<int>{1, 1, 1}));
    const auto pu = SaveSystem::LoadPowerUpgradeData(*game.pu);
    ASSERT_TRUE(pu);
    EXPECT_EQ(pu->soulCount, 55);
    EXPECT_EQ(pu->levelNumber, 0);  // the upgrade record carries no level
}

TEST(SaveSystem, ClearedPreferencesDiscardTheFilesLeftBehind) {
    platformtest::TempDir dir;
    {
        Game game(dir.path());
        // Creates the files and their markers, so that what follows is a change to existing
        // progress.
        for (const FileCase& c : FileCases()) c.load(game);
        // The values differ from those of a new scene, so a file that was wrongly kept would show
        // in the comparison.
        game.gm->coinCount = 999;
        game.pu->soulCount = 999;
        game.ds->rareSkinsUnlockData = L({1, 1, 1, 1});
        game.ps->selectedSlot = 2;
        SaveSystem::SaveGMData(*game.gm);
        SaveSystem::SavePowerUpgradeData(*game.pu);
        SaveSystem::SaveDollShopData(*game.ds);
        SaveSystem::SaveInLevelPowerSelectionData(*game.ps);
        // The markers go while the files stay, which is the state the next Game has to recognise.
        game.prefs().DeleteAll();
    }
    Game game(dir.path());  // fresh scene values
    for (const FileCase& c : FileCases()) {
        SCOPED_TRACE(std::string(c.file));
        const auto record = c.load(game);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->ToJson(), c.expected(game));
        // The file itself must have been rewritten as well; otherwise the old progress would
        // return on the next start, when the marker is present again.
        EXPECT_EQ(DataHolder::Deserialize(platformtest::Slurp(FileOf(dir, c.file))).ToJson(), c.expected(game));
        EXPECT_TRUE(game.prefs().HasKey(std::string(c.file)));
    }
}

TEST(SaveSystem, ADamagedFileIsKeptAsideTheOwnerSurvivesAndItsNextSaveReplaces) {
    struct Damage {
        const char* name;
        std::function<void(const std::filesystem::path&)> apply;
        bool regular;  // the damaged thing is a file whose bytes can be compared
    };
    const Damage damages[] = {
        {"truncated", [](const auto& p) { platformtest::Spit(p, platformtest::Slurp(p).substr(0, 100)); }, true},
        {"empty", [](const auto& p) { platformtest::Spit(p, ""); }, true},
        {"garbage", [](const auto& p) { platformtest::Spit(p, std::string(300, '\x07')); }, true},
        {"a FIFO", [](const auto& p) { std::filesystem::remove(p); ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"a directory", [](const auto& p) { std::filesystem::remove(p); std::filesystem::create_directory(p); }, false},
        {"a device", [](const auto& p) { std::filesystem::remove(p); std::filesystem::create_symlink("/dev/zero", p); }, false},
    };
    for (const Damage& d : damages) {
        for (const FileCase& c : FileCases()) {
            SCOPED_TRACE(std::string(d.name) + " " + std::string(c.file));
            platformtest::TempDir dir;
            {
                Game game(dir.path());
                // A complete first run leaves a valid file and its marker, so the later failure is
                // due to the damage alone.
                ASSERT_TRUE(c.load(game));
            }
            const auto file = FileOf(dir, c.file);
            d.apply(file);
            // Read after the damage, because the copy set aside must hold the damaged bytes and
            // not the earlier good ones. The other kinds cannot be read to an end or have no bytes
            // to compare.
            const std::string bytes = d.regular ? platformtest::Slurp(file) : "";
            auto aside = file;
            aside += ".corrupt";
            Game game(dir.path());
            // The load must report failure rather than write new values at once, since that would
            // hide the loss.
            EXPECT_FALSE(c.load(game));  // and does not block on a FIFO
            EXPECT_TRUE(game.runtime.log().Contains("cannot load " + std::string(c.file)));
            // symlink_status looks at the entry itself, so the link to the device is found without
            // being followed.
            ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside)));
            if (d.regular) {
                EXPECT_EQ(platformtest::Slurp(aside), bytes);
            }
            // The owner keeps its scene values; its next save writes a sound file in the old place.
            game.gm->coinCount = 42;
            // The five saves run whichever file was damaged; the load after them then checks the
            // one that was.
            EXPECT_TRUE(SaveSystem::SaveGMData(*game.gm));
            EXPECT_TRUE(SaveSystem::SaveTutorialData(*game.gm));
            EXPECT_TRUE(SaveSystem::SavePowerUpgradeData(*game.pu));
            EXPECT_TRUE(SaveSystem::SaveDollShopData(*game.ds));
            EXPECT_TRUE(SaveSystem::SaveInLevelPowerSelectionData(*game.ps));
            EXPECT_TRUE(c.load(game));
        }
    }
}

TEST(SaveSystem, DamagedPreferencesNeverDeleteTheSaves) {
    // Each entry spoils prefs.json in its own way. Two of them also remove the last good copy, so
    // the markers cannot be recovered from there and the saves have to be recognised without them.
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> damages[] = {
        {"a string in the float section", [](const auto& p) {
             auto doc = nlohmann::json::parse(platformtest::Slurp(p));
             doc["float"]["x"] = "oops";
             platformtest::Spit(p, doc.dump());
         }},
        {"a fraction for volume", [](const auto& p) {
             auto doc = nlohmann::json::parse(platformtest::Slurp(p));
             doc["int"]["volume"] = 1.5;
             platformtest::Spit(p, doc.dump());
         }},
        {"a null int section", [](const auto& p) {
             auto doc = nlohmann::json::parse(platformtest::Slurp(p));
             doc["int"] = nullptr;
             platformtest::Spit(p, doc.dump());
         }},
        {"no version", [](const auto& p) {
             auto doc = nlohmann::json::parse(platformtest::Slurp(p));
             doc.erase("version");
             platformtest::Spit(p, doc.dump());
         }},
        {"truncated", [](const auto& p) { platformtest::Spit(p, platformtest::Slurp(p).substr(0, 20)); }},
        {"empty", [](const auto& p) { platformtest::Spit(p, ""); }},
        {"truncated, no last good copy", [](const auto& p) {
             platformtest::Spit(p, platformtest::Slurp(p).substr(0, 20));
             std::filesystem::remove(p.parent_path() / "prefs.json.last-good");
         }},
        {"a FIFO, no last good copy", [](const auto& p) {
             std::filesystem::remove(p);
             std::filesystem::remove(p.parent_path() / "prefs.json.last-good");
             // Opening this for reading would wait for a writer, so the preferences must be
             // refused by their file type.
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        platformtest::TempDir dir;
        {
            Game game(dir.path());
            for (const FileCase& c : FileCases()) c.load(game);
            // These values differ from the scene's, so progress that was discarded and written
            // anew would be noticed.
            game.gm->coinCount = 999;
            game.gm->levelNumber = 3;
            game.pu->soulCount = 77;
            game.ds->rareSkinsUnlockData = L({1, 1, 0, 0});
            game.ps->selectedSlot = 2;
            SaveSystem::SaveGMData(*game.gm);
            SaveSystem::SaveTutorialData(*game.gm);
            SaveSystem::SavePowerUpgradeData(*game.pu);
            SaveSystem::SaveDollShopData(*game.ds);
            SaveSystem::SaveInLevelPowerSelectionData(*game.ps);
            // Gives the float section an entry, which the first damage case then replaces with a
            // string.
            game.prefs().SetFloat("x", 0.5f);
            game.runtime.Tick();
        }
        damage(dir.path() / "prefs.json");
        Game game(dir.path());
        // Missing markers mean a deliberate reset only if the preferences themselves were
        // readable. Here they were damaged, so the progress must come back instead of being
        // overwritten.
        ASSERT_TRUE(game.gm->LoadData());
        EXPECT_EQ(game.gm->coinCount, 999);
        EXPECT_EQ(game.gm->levelNumber, 3);
        EXPECT_EQ(SaveSystem::LoadPowerUpgradeData(*game.pu)->soulCount, 77);
        EXPECT_EQ(*SaveSystem::LoadDollShopData(*game.ds)->rareSkinsUnlockData, (std::vector<int>{1, 1, 0, 0}));
        EXPECT_EQ(SaveSystem::LoadInGamePowerSlectionData(*game.ps)->selectedSlot, 2);
        EXPECT_TRUE(game.runtime.log().Contains("damaged"));
        // After the loads each file must have its marker again, or the next start would take the
        // saves for leftovers.
        for (const FileCase& c : FileCases()) EXPECT_TRUE(game.prefs().HasKey(std::string(c.file)));
    }
}

TEST(SaveSystem, AFailedSaveIsReportedAndKeepsThePreviousFile) {
    platformtest::TempDir dir;
    Game game(dir.path());
    ASSERT_TRUE(SaveSystem::LoadGMData(*game.gm));
    // The bytes are kept for the comparison at the end, which shows that a failed save did not
    // touch the file.
    const std::string before = platformtest::Slurp(FileOf(dir, SaveSystem::kGameManagerFile));
    // At four bytes each, 400000 numbers come to 1.6 million bytes before any framing.
    game.gm->tapUnlockIndex = std::make_shared<std::vector<int>>(400000, 1);  // too large to store
    EXPECT_FALSE(SaveSystem::SaveGMData(*game.gm));
    EXPECT_TRUE(game.runtime.log().Contains("cannot save /gmD"));
    // The record has to be refused before the old file is replaced; a file cut short would cost
    // the player the earlier progress.
    EXPECT_EQ(platformtest::Slurp(FileOf(dir, SaveSystem::kGameManagerFile)), before);
}

TEST(SaveSystem, WithoutADataDirectoryNothingIsStoredAndOwnersKeepTheirValues) {
    // The empty path leaves the runtime without a place for files, so saving and loading must fail
    // quietly and not throw.
    Game game({});
    EXPECT_FALSE(SaveSystem::SaveGMData(*game.gm));
    // The load fails on the first file, before a field is assigned, which is why levelNumber is
    // still 1.
    EXPECT_FALSE(game.gm->LoadData());
    EXPECT_EQ(game.gm->levelNumber, 1);
}
