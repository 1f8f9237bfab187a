#include "engine/platform/FileWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PlatformTestDir.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"

using engine::FileWriter;
using engine::Runtime;
using platformtest::Slurp;
using platformtest::MakeRuntime;
using platformtest::TempDir;

// With and without the worker: files end up holding the last data written to them, a last good
// copy follows only a stored file, failures come back to their own callback on the caller's
// thread with the reason, and nothing but the files is left in the directory.
TEST(FileWriter, WritesLandInOrderAndEachCallbackHearsHowItWent) {
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "worker" : "at once");
        TempDir dir;
        auto runtime = MakeRuntime(dir.path());
        auto& writer = runtime->system<FileWriter>();
        if (background) writer.StartWorker();
        EXPECT_EQ(writer.background(), background);

        std::vector<std::string> heard;
        auto note = [&heard](std::string what) {
            return [&heard, what](const std::string& error) { heard.push_back(what + (error.empty() ? "" : ": failed")); };
        };
        const std::thread::id main = std::this_thread::get_id();
        bool onMain = true;
        for (int i = 0; i < 50; ++i)
            writer.Write(dir.path() / "a", "a" + std::to_string(i), [&](const std::string&) {
                onMain = onMain && std::this_thread::get_id() == main;
            });
        writer.Write(dir.path() / "b", "b", note("b"), dir.path() / "b.copy", note("b copy"));
        writer.Write(dir.path() / "missing" / "c", "c", note("c"), dir.path() / "c.copy", note("c copy"));
        writer.Write(dir.path() / "a", "last", note("a"));
        writer.Wait();

        EXPECT_TRUE(onMain);
        EXPECT_EQ(heard, (std::vector<std::string>{"b", "b copy", "c: failed", "a"}));
        EXPECT_EQ(Slurp(dir.path() / "a"), "last");
        EXPECT_EQ(Slurp(dir.path() / "b.copy"), "b");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "c.copy")) << "no copy of a file that was not stored";
        EXPECT_EQ(platformtest::FileCount(dir.path()), 3);
    }
}

// A file read back waits for its own writes; the end of a run writes everything still waiting;
// anything written after it is written at once.
TEST(FileWriter, ShutdownStoresWhatWaitsAndLaterWritesHappenAtOnce) {
    TempDir dir;
    auto runtime = MakeRuntime(dir.path());
    auto& writer = runtime->system<FileWriter>();
    writer.StartWorker();
    int stored = 0;
    for (int i = 0; i < 20; ++i) {
        writer.Write(dir.path() / ("f" + std::to_string(i)), std::string(4096, 'x'),
                     [&](const std::string& error) { stored += error.empty(); });
        if (i == 9) {
            writer.Wait(dir.path() / "f9");
            EXPECT_EQ(Slurp(dir.path() / "f9"), std::string(4096, 'x'));
            EXPECT_EQ(stored, 10);
        }
    }
    runtime->Shutdown();
    EXPECT_EQ(stored, 20);
    EXPECT_EQ(platformtest::FileCount(dir.path()), 20);
    writer.Write(dir.path() / "late", "late", [&](const std::string& error) { stored += error.empty(); });
    EXPECT_EQ(stored, 21);
    EXPECT_EQ(Slurp(dir.path() / "late"), "late");
}

// Preferences written by the worker: what a frame changed is on disk after the writes are done,
// and a write that fails leaves the store dirty, so a later frame stores it once it can.
TEST(FileWriter, PreferencesWrittenInTheBackgroundAreKeptUntilTheyAreStored) {
    TempDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::create_directory(data);
    auto runtime = MakeRuntime(data);
    runtime->system<FileWriter>().StartWorker();
    auto& prefs = runtime->system<engine::PlayerPrefs>();
    prefs.SetInt("coins", 5);
    runtime->Tick();
    runtime->system<FileWriter>().Wait();
    EXPECT_EQ(nlohmann::json::parse(Slurp(data / "prefs.json"))["int"]["coins"], 5);

    std::filesystem::remove_all(data);  // the next writes fail
    prefs.SetInt("coins", 6);
    runtime->Tick();
    runtime->system<FileWriter>().Wait();
    runtime->Tick();
    runtime->system<FileWriter>().Wait();
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.json"));

    std::filesystem::create_directory(data);
    runtime->Tick();
    runtime.reset();
    EXPECT_EQ(nlohmann::json::parse(Slurp(data / "prefs.json"))["int"]["coins"], 6);
    EXPECT_EQ(Slurp(data / "prefs.json"), Slurp(data / "prefs.json.last-good"));
}
