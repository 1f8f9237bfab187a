/*
 * Loads resources by name from a real temporary folder through AResourcesManager. Each test builds
 * its own ResourceWorld, which writes the files first and then starts a Runtime on that folder;
 * the loaders take this runtime as their first argument. Names are relative to the content folder
 * and carry no extension.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Runtime.h"
#include "services/AResourcesManager.h"
#include "tests/engine/platform/PlatformTestDir.h"

namespace fs = std::filesystem;

namespace {

// The parent folders come first because an ofstream creates no directories. The stream is a
// temporary, so the file is flushed and closed when the statement ends, before a loader reads it.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A content folder of its own, with a secret file beside it that no name may reach.
struct ResourceWorld {
    // Member order matters: content is built from dir, and runtime, declared last, is destroyed
    // before the folder it works in.
    platformtest::TempDir dir;
    fs::path content = dir.path() / "content";
    std::unique_ptr<engine::Runtime> runtime;

    ResourceWorld() {
        Write(content / "config/game.json", R"({"speed": 3})");
        Write(content / "levels/wave0.json", "0");
        Write(content / "levels/wave1.json", "1");
        Write(content / "levels/wave3.json", "3");
        Write(content / "lang/EN.json", R"({"name": "English"})");
        Write(content / "lang/notes.txt", "plain");
        Write(content / "lang/image.png", "not a resource");
        Write(content / "broken.json", "{nope");
        Write(dir.path() / "secret.json", R"({"key": "hidden"})");
        engine::RuntimeOptions o;
        o.dataDirectory = dir.path() / "data";
        o.contentDirectory = content;
        runtime = std::make_unique<engine::Runtime>(o);
        runtime->log().SetEchoLevel(engine::Log::Level::Silent);
    }
};

}  // namespace

TEST(AResourcesManager, LoadsOneASeriesAndAFolderByName) {
    ResourceWorld w;
    engine::Runtime& rt = *w.runtime;
    EXPECT_EQ(AResourcesManager::Load(rt, "config/game"), std::optional<std::string>(R"({"speed": 3})"));
    EXPECT_EQ(AResourcesManager::Load(rt, "config/missing"), std::nullopt);
    // The series stops at the first gap.
    EXPECT_EQ(AResourcesManager::LoadIterator(rt, "levels/wave"), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(AResourcesManager::LoadIterator(rt, "levels/wave", 1), (std::vector<std::string>{"1"}));
    // Number 2 is the gap itself, so the series is empty although wave3.json exists.
    EXPECT_TRUE(AResourcesManager::LoadIterator(rt, "levels/wave", 2).empty());
    const auto lang = AResourcesManager::LoadDictionary(rt, "lang");
    // The folder holds three files, but image.png is left out; the keys are file names without
    // their extension.
    EXPECT_EQ(lang.size(), 2u);
    EXPECT_EQ(lang.at("notes"), "plain");
    EXPECT_EQ(AResourcesManager::LoadJson(rt, "lang/EN")["name"], "English");
}

TEST(AResourcesManager, MissingOrBrokenJsonIsEmptyAndSaysSo) {
    ResourceWorld w;
    EXPECT_TRUE(AResourcesManager::LoadJson(*w.runtime, "nothing/here").is_null());
    EXPECT_TRUE(w.runtime->log().Contains("[JSON]: nothing/here not found !"));
    // This file exists but does not parse, and the caller gets the same null as for a missing one,
    // not an exception.
    EXPECT_TRUE(AResourcesManager::LoadJson(*w.runtime, "broken").is_null());
}

TEST(AResourcesManager, NamesOutsideTheContentFolderLoadNothing) {
    ResourceWorld w;
    engine::Runtime& rt = *w.runtime;
    // An absolute path without its extension. The file behind it exists, so an empty result can't
    // be explained by a missing file. The second name below starts in a real subfolder and climbs
    // out from there.
    const std::string outside = (w.dir.path() / "secret").string();
    for (const std::string& name : {std::string("../secret"), std::string("config/../../secret"), outside, std::string("")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(AResourcesManager::Load(rt, name), std::nullopt);
        EXPECT_TRUE(AResourcesManager::LoadJson(rt, name).is_null());
        EXPECT_TRUE(AResourcesManager::LoadIterator(rt, name).empty());
    }
    EXPECT_TRUE(AResourcesManager::LoadDictionary(rt, "..").empty());
    EXPECT_TRUE(AResourcesManager::LoadDictionary(rt, w.dir.path().string()).empty());
}
