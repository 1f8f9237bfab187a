#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <nlohmann/json.hpp>

#include "PlatformTestDir.h"
#include "engine/core/Runtime.h"

using engine::PlayerPrefs;
using engine::Runtime;
using platformtest::TempDir;

namespace {

std::unique_ptr<Runtime> MakeRuntime(const std::filesystem::path& dir) {
    engine::RuntimeOptions options;
    options.dataDirectory = dir;
    auto runtime = std::make_unique<Runtime>(options);
    runtime->log().SetEchoLevel(engine::Log::Level::Silent);
    return runtime;
}

}  // namespace

TEST(PlayerPrefs, ValuesSurviveARestartInTheDocumentedFormat) {
    TempDir dir;
    {
        auto runtime = MakeRuntime(dir.path());
        auto& prefs = runtime->system<PlayerPrefs>();
        prefs.SetInt("sceneNumber", 40);
        prefs.SetInt("/gmD", 1);
        prefs.SetInt("min", std::numeric_limits<int>::min());
        prefs.SetFloat("volume", 0.3f);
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
    EXPECT_EQ(prefs.GetFloat("volume"), 0.3f);
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
    EXPECT_EQ(prefs.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.GetString("AiName"), "Zoë \"the\" doll");
    EXPECT_FALSE(prefs.HasKey("gone"));
    // A key read as another type than it holds gives the default.
    EXPECT_EQ(prefs.GetInt("volume", 7), 7);
    EXPECT_EQ(prefs.GetString("sceneNumber", "d"), "d");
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
    std::filesystem::remove(file);
    prefs.SetInt("a", 1);  // no change
    runtime->Tick();
    EXPECT_FALSE(std::filesystem::exists(file));
    prefs.DeleteAll();
    prefs.SetString("b", "at exit");
    runtime.reset();
    EXPECT_EQ(nlohmann::json::parse(platformtest::Slurp(file))["string"]["b"], "at exit");
    EXPECT_EQ(platformtest::FileCount(dir.path()), 1);  // no temp files left
}

TEST(PlayerPrefs, DamagedFileIsKeptAsCorruptAndTheStoreStartsEmpty) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not json", "{\"version\":1,\"int\":{\"a\":"},
        {"not an object", "[1,2]"},
        {"no version", R"({"int":{"a":1}})"},
        {"future version", R"({"version":2,"int":{}})"},
        {"int of another type", R"({"version":1,"int":{"a":"1"}})"},
        {"int out of range", R"({"version":1,"int":{"a":4294967296}})"},
        {"section not an object", R"({"version":1,"float":[1]})"},
        {"string of another type", R"({"version":1,"string":{"s":3}})"},
        {"binary garbage", std::string("\xff\xfe\0\x01", 4)},
        {"absurd size", std::string(PlayerPrefs::kMaxFileBytes + 1, ' ')},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        platformtest::Spit(dir.path() / "prefs.json", text);
        auto runtime = MakeRuntime(dir.path());
        auto& prefs = runtime->system<PlayerPrefs>();
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_TRUE(runtime->log().Contains("damaged"));
        EXPECT_EQ(platformtest::Slurp(dir.path() / "prefs.json.corrupt"), text);
        prefs.SetInt("a", 2);
        runtime->Tick();
        EXPECT_EQ(nlohmann::json::parse(platformtest::Slurp(dir.path() / "prefs.json"))["int"]["a"], 2);
        EXPECT_EQ(platformtest::Slurp(dir.path() / "prefs.json.corrupt"), text);
    }
}

TEST(PlayerPrefs, WithoutADataDirectoryValuesLiveInMemory) {
    auto runtime = MakeRuntime({});
    auto& prefs = runtime->system<PlayerPrefs>();
    prefs.SetInt("x", 3);
    runtime->Tick();
    EXPECT_EQ(prefs.GetInt("x"), 3);
    EXPECT_TRUE(prefs.path().empty());
}

TEST(PlayerPrefs, RandomlyDamagedFilesEitherLoadOrAreKeptAside) {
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
        if (runtime->log().Contains("damaged")) {
            EXPECT_EQ(platformtest::Slurp(dir.path() / "prefs.json.corrupt"), text);
        } else {
            EXPECT_EQ(platformtest::Slurp(dir.path() / "prefs.json"), text);
        }
    }
}
