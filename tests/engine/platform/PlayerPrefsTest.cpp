/*
 * Exercises the stored preferences through a real runtime and a temporary directory: what survives
 * a restart, when the file is written and what happens when it is damaged. A file that cannot be
 * read is set aside as prefs.json.corrupt and the last good copy is used, while a single bad value
 * costs only itself. Tests make changes, tick the runtime to have them written, then inspect the
 * files or start another runtime on the same directory.
 */
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <nlohmann/json.hpp>

#include "PlatformTestDir.h"
#include "engine/core/Runtime.h"

using engine::PlayerPrefs;
using engine::Runtime;
using platformtest::MakeRuntime;
using platformtest::TempDir;

TEST(PlayerPrefs, ValuesSurviveARestartInTheDocumentedFormat) {
    TempDir dir;
    {
        // Lives in its own block, so it is fully shut down before the second runtime loads the
        // file.
        auto runtime = MakeRuntime(dir.path());
        auto& prefs = runtime->system<PlayerPrefs>();
        prefs.SetInt("sceneNumber", 40);
        prefs.SetInt("/gmD", 1);
        prefs.SetInt("min", std::numeric_limits<int>::min());
        prefs.SetFloat("volume", 0.3f);
        // JSON has no number for NaN or infinity, so these two need another representation to come
        // back intact.
        prefs.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs.SetFloat("inf", -std::numeric_limits<float>::infinity());
        prefs.SetString("AiName", "Zoë \"the\" doll");
        prefs.SetString("gone", "x");
        prefs.DeleteKey("gone");
        runtime->Tick();
        const auto doc = nlohmann::json::parse(platformtest::Slurp(dir.path() / "prefs.json"));
        EXPECT_EQ(doc["version"], 1);
        EXPECT_EQ(doc["int"]["sceneNumber"], 40);
        EXPECT_EQ(doc["string"]["AiName"], "Zoë \"the\" doll");
        EXPECT_FALSE(doc["string"].contains("gone"));
    }
    auto runtime = MakeRuntime(dir.path());
    auto& prefs = runtime->system<PlayerPrefs>();
    EXPECT_EQ(prefs.GetInt("sceneNumber"), 40);
    EXPECT_EQ(prefs.GetInt("min"), std::numeric_limits<int>::min());
    // Exact equality is intended: the float must be written with enough digits to return as the
    // same value.
    EXPECT_EQ(prefs.GetFloat("volume"), 0.3f);
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
    EXPECT_EQ(prefs.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.GetString("AiName"), "Zoë \"the\" doll");
    EXPECT_FALSE(prefs.HasKey("gone"));
    // A key read as another type than it holds gives the default.
    EXPECT_EQ(prefs.GetInt("volume", 7), 7);
    EXPECT_EQ(prefs.GetString("sceneNumber", "d"), "d");
    // Loading an intact file, and reading with the wrong type, must not log anything.
    EXPECT_EQ(runtime->log().lines().size(), 0u);
}

TEST(PlayerPrefs, WritesAtTheEndOfAChangedFrameAndAtShutdownOnly) {
    TempDir dir;
    const auto file = dir.path() / "prefs.json";
    auto runtime = MakeRuntime(dir.path());
    auto& prefs = runtime->system<PlayerPrefs>();
    runtime->Tick();
    EXPECT_FALSE(std::filesystem::exists(file));
    prefs.SetInt("a", 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    runtime->Tick();
    ASSERT_TRUE(std::filesystem::exists(file));
    // Removing the file makes a later write visible: if it comes back, something was saved.
    std::filesystem::remove(file);
    prefs.SetInt("a", 1);  // no change
    runtime->Tick();
    EXPECT_FALSE(std::filesystem::exists(file));
    prefs.DeleteAll();
    prefs.SetString("b", "at exit");
    // Destroying the runtime without a tick has to save the pending changes. The prefs reference
    // is invalid from here on.
    runtime.reset();
    EXPECT_EQ(nlohmann::json::parse(platformtest::Slurp(file))["string"]["b"], "at exit");
    // The store and its last good copy; no temp files left.
    EXPECT_EQ(platformtest::FileCount(dir.path()), 2);
    EXPECT_EQ(platformtest::Slurp(file), platformtest::Slurp(dir.path() / "prefs.json.last-good"));
}

// Ways a prefs.json cannot be read at all; each puts the file in place and returns its bytes.
struct Unreadable {
    const char* name;
    // The returned bytes are compared with the file set aside, but only when that is a regular
    // file; for the other kinds the result is not looked at.
    std::function<std::string(const std::filesystem::path&)> make;
};

std::vector<Unreadable> UnreadableFiles() {
    auto text = [](std::string t) {
        // Captures the text by value, because the returned function outlives the call that made
        // it.
        return [t](const std::filesystem::path& p) {
            platformtest::Spit(p, t);
            return t;
        };
    };
    // The garbage string is given its length of 4 because it contains a zero byte, where a plain
    // literal would end. The oversized file is one byte above the limit, and its spaces would
    // otherwise parse as an empty document.
    return {
        {"truncated", text("{\"version\":1,\"int\":{\"a\":")},
        {"empty", text("")},
        {"not an object", text("[1,2]")},
        {"future version", text(R"({"version":2,"int":{}})")},
        {"binary garbage", text(std::string("\xff\xfe\0\x01", 4))},
        {"absurd size", text(std::string(PlayerPrefs::kMaxFileBytes + 1, ' '))},
        {"a FIFO", [](const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0600) == 0 ? "" : "mkfifo failed"; }},
        {"a directory", [](const std::filesystem::path& p) { return std::filesystem::create_directory(p) ? "" : "mkdir failed"; }},
        {"a device", [](const std::filesystem::path& p) {
             // Reading /dev/zero does not come to an end, so a loader that read until end of file
             // would hang here.
             std::filesystem::create_symlink("/dev/zero", p);
             return "";
         }},
    };
}

TEST(PlayerPrefs, AnUnreadableFileIsKeptAsCorruptAndTheLastGoodCopyTakesOver) {
    for (const bool withLastGood : {true, false}) {
        for (const Unreadable& u : UnreadableFiles()) {
            SCOPED_TRACE(std::string(u.name) + (withLastGood ? ", with a last good copy" : ", no last good copy"));
            TempDir dir;
            const auto file = dir.path() / "prefs.json";
            if (withLastGood) {
                auto runtime = MakeRuntime(dir.path());
                runtime->system<PlayerPrefs>().SetInt("sceneNumber", 12);
                runtime->Tick();
                // Leaves only the last good copy. The name must also be free, since a FIFO,
                // directory or link cannot be created over an existing file.
                std::filesystem::remove(file);
            }
            const std::string bytes = u.make(file);
            auto runtime = MakeRuntime(dir.path());  // must not block on a FIFO
            auto& prefs = runtime->system<PlayerPrefs>();
            EXPECT_TRUE(prefs.foundDamaged());
            EXPECT_EQ(prefs.GetInt("sceneNumber"), withLastGood ? 12 : 0);
            EXPECT_TRUE(runtime->log().Contains("damaged"));
            EXPECT_TRUE(runtime->log().Contains(withLastGood ? "restored 1 values" : "starting from defaults"));
            const auto aside = dir.path() / "prefs.json.corrupt";
            // Looks at the entry itself instead of following it, because the device case is a
            // symbolic link.
            ASSERT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside)));
            // Reading the others could block on the FIFO or run on without end through the link to
            // the device.
            if (std::filesystem::is_regular_file(std::filesystem::symlink_status(aside))) {
                EXPECT_EQ(platformtest::Slurp(aside), bytes);
            }
            prefs.SetInt("a", 2);
            runtime->Tick();
            // After the recovery the original path must be an ordinary file again that accepts
            // writes.
            EXPECT_EQ(nlohmann::json::parse(platformtest::Slurp(file))["int"]["a"], 2);
            // A store cleared on purpose is no longer a damaged one.
            prefs.DeleteAll();
            EXPECT_FALSE(prefs.foundDamaged());
        }
    }
}

TEST(PlayerPrefs, AValueOfTheWrongTypeOrOutOfRangeIsDroppedAlone) {
    struct Case {
        const char* name;
        const char* json;  // always also holds "keep": 5 in the int section
        const char* dropped;
    };
    // Each case has one fault, and the last field is text the log must mention. 4294967296 is 2 to
    // the power 32 and would wrap to 0 in 32 bits; -2147483649 is one below the smallest int. The
    // value 1e300 is beyond a float, whose largest is about 3.4e38. For the key in two sections
    // the int is kept and the string dropped. A missing version costs no values, unlike the future
    // version above, which rejects the whole file.
    const Case cases[] = {
        {"an int with a fraction", R"({"version":1,"int":{"keep":5,"volume":1.5}})", "\"volume\""},
        {"a string among floats", R"({"version":1,"int":{"keep":5},"float":{"x":"oops"}})", "\"x\""},
        {"a null section", R"({"version":1,"int":{"keep":5},"float":null})", "\"float\""},
        {"a section not an object", R"({"version":1,"int":{"keep":5},"float":[1]})", "\"float\""},
        {"an int past 32 bits", R"({"version":1,"int":{"keep":5,"big":4294967296}})", "\"big\""},
        {"a negative int past 32 bits", R"({"version":1,"int":{"keep":5,"low":-2147483649}})", "\"low\""},
        {"a float past its range", R"({"version":1,"int":{"keep":5},"float":{"f":1e300}})", "\"f\""},
        {"a number among strings", R"({"version":1,"int":{"keep":5},"string":{"s":3}})", "\"s\""},
        {"a null int", R"({"version":1,"int":{"keep":5,"n":null}})", "\"n\""},
        {"a key in two sections", R"({"version":1,"int":{"keep":5},"string":{"keep":"x"}})", "\"keep\""},
        {"no version", R"({"int":{"keep":5}})", "version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        platformtest::Spit(dir.path() / "prefs.json", c.json);
        auto runtime = MakeRuntime(dir.path());
        auto& prefs = runtime->system<PlayerPrefs>();
        EXPECT_EQ(prefs.GetInt("keep"), 5);
        EXPECT_TRUE(prefs.foundDamaged());
        // Exactly one line: a single fault must not be reported twice or bring further messages.
        ASSERT_EQ(runtime->log().lines().size(), 1u);
        EXPECT_TRUE(runtime->log().Contains(c.dropped));
        EXPECT_TRUE(runtime->log().Contains("the other values are kept (1)"));
        // The copy set aside keeps the original text, including the value that was dropped.
        EXPECT_EQ(platformtest::Slurp(dir.path() / "prefs.json.corrupt"), c.json);
        runtime->Tick();  // rewritten without the bad value
        EXPECT_EQ(nlohmann::json::parse(platformtest::Slurp(dir.path() / "prefs.json"))["int"]["keep"], 5);
    }
}

TEST(PlayerPrefs, TempFilesLeftByACrashAreRemovedAtStart) {
    TempDir dir;
    platformtest::Spit(dir.path() / "prefs.json.tmp-a1B2c3", "half");
    platformtest::Spit(dir.path() / "gmD.tmp-Zz9yY8", "half");
    // Has four characters after the dash where the two removed names have six, so it counts as the
    // user's own file.
    platformtest::Spit(dir.path() / "notes.tmp-kept", "mine");  // not the temp pattern
    platformtest::Spit(dir.path() / "gmD", "save");
    auto runtime = MakeRuntime(dir.path());
    runtime->system<PlayerPrefs>();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "prefs.json.tmp-a1B2c3"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "gmD.tmp-Zz9yY8"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "notes.tmp-kept"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "gmD"));
}

TEST(PlayerPrefs, WithoutADataDirectoryValuesLiveInMemory) {
    // An empty path stands for having no data directory; the tick below must then cope with having
    // nowhere to write.
    auto runtime = MakeRuntime({});
    auto& prefs = runtime->system<PlayerPrefs>();
    prefs.SetInt("x", 3);
    runtime->Tick();
    EXPECT_EQ(prefs.GetInt("x"), 3);
    EXPECT_TRUE(prefs.path().empty());
}

TEST(PlayerPrefs, RandomlyDamagedFilesEitherLoadOrAreKeptAside) {
    // Uses all three sections, a key with a slash and a NaN stored as a string, so the damage can
    // reach each of these forms.
    const std::string valid =
        R"({"version":1,"int":{"sceneNumber":3,"/gmD":1},"float":{"v":0.5,"n":"nan"},"string":{"AiName":"Bo"}})";
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        std::string text = valid;
        for (int k = 0; k < 1 + static_cast<int>(rng() % 3); ++k) text[rng() % text.size()] = static_cast<char>(rng() & 0xff);
        TempDir dir;
        platformtest::Spit(dir.path() / "prefs.json", text);
        auto runtime = MakeRuntime(dir.path());
        runtime->system<PlayerPrefs>();
        // A changed byte can leave a valid document, such as another digit in a number, so both
        // outcomes are allowed. Either way the text must still exist unaltered: set aside if
        // damage was reported, otherwise in place, as no tick has run to rewrite it.
        if (runtime->log().Contains("damaged")) {
            EXPECT_EQ(platformtest::Slurp(dir.path() / "prefs.json.corrupt"), text);
        } else {
            EXPECT_EQ(platformtest::Slurp(dir.path() / "prefs.json"), text);
        }
    }
}
