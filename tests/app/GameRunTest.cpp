#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <sys/wait.h>

#include <nlohmann/json.hpp>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "tests/app/Shell.h"

#if defined(VOODORIA_EXE) && defined(VOODORIA_SAVE_EXE)

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("voodoria-run-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Runs a command and returns its exit code and stdout.
std::pair<int, std::string> Shell(const std::string& cmd) {
    auto r = apptest::Shell(cmd);
    return {r.exitCode, r.out};
}

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

// A headless autoplay run in a fresh data directory; the summary it wrote, or null.
nlohmann::json Autoplay(const fs::path& dataDir, const std::string& extra) {
    const fs::path summary = dataDir / "summary.json";
    // The frame cap only stops a run that stopped winning; 3 levels take far fewer frames.
    auto [code, out] = Shell(std::string(VOODORIA_EXE) + " --headless --autoplay --frames 20000 --data-dir " +
                           dataDir.string() + " --summary " + summary.string() + " " + extra + " 2>&1");
    EXPECT_EQ(code, 0) << out;
    return ReadJson(summary);
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

nlohmann::json DumpSave(const fs::path& file) {
    auto [code, out] = Shell(std::string(VOODORIA_SAVE_EXE) + " dump " + file.string() + " 2>/dev/null");
    EXPECT_EQ(code, 0) << file;
    return nlohmann::json::parse(out, nullptr, false);
}

// Changes a stored save file through the save tool, as a player's progress would have left it.
void EditSave(const fs::path& file, const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json j = DumpSave(file);
    edit(j);
    const fs::path in = file.string() + ".json";
    std::ofstream(in) << j.dump();
    auto [code, out] = Shell(std::string(VOODORIA_SAVE_EXE) + " write " + file.string() + " < " + in.string() + " 2>&1");
    EXPECT_EQ(code, 0) << out;
    fs::remove(in);
}

void EditPrefs(const fs::path& dir, const nlohmann::json& ints) {
    nlohmann::json prefs = ReadJson(dir / "prefs.json");
    prefs["int"].update(ints);
    std::ofstream(dir / "prefs.json") << prefs.dump();
}

nlohmann::json WithoutWallTime(nlohmann::json j) {
    j.erase("wall_seconds");
    return j;
}

}  // namespace

// A first start plays three levels through the pointer alone and stores where it got to.
TEST(GameRun, AutoplayCompletesThreeLevelsAndStoresTheProgress) {
    TempDir dir;
    const nlohmann::json s = Autoplay(dir.path, "--levels 3 --seed 8");
    ASSERT_TRUE(s.is_object()) << s;
    EXPECT_EQ(s["levels_completed"], 3);
    EXPECT_EQ(s["game_overs"], 0);
    EXPECT_EQ(s["level_number"], 4);
    EXPECT_EQ(s["scene_number"], 4);
    EXPECT_GT(s["kills"].get<int>(), 0);

    const nlohmann::json prefs = ReadJson(dir.path / "prefs.json");
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["int"]["sceneNumber"], 4);

    EXPECT_EQ(DumpSave(dir.path / "gmD")["levelNumber"], 4);
    // Every kill pays one soul, and nothing has spent them yet.
    EXPECT_EQ(DumpSave(dir.path / "puD")["soulCount"], s["kills"]);
    EXPECT_EQ(s["souls"], s["kills"]);

    // The next start continues where the player left off.
    const nlohmann::json next = Autoplay(dir.path, "--frames 3 --seed 8");
    ASSERT_TRUE(next.is_object());
    EXPECT_EQ(next["level_number"], 4);
    EXPECT_EQ(next["scene_number"], 4);
    EXPECT_EQ(next["souls"], s["kills"]);
}

// The Knife has just been unlocked with souls enough for the first skill: the home screen opens
// the new weapon's panel over the skill list, which cannot close before its entry is bought.
TEST(GameRun, AutoplayGetsPastANewWeaponPanelOverTheSkillList) {
    TempDir dir;
    ASSERT_TRUE(Autoplay(dir.path, "--frames 3").is_object());
    EditSave(dir.path / "gmD", [](nlohmann::json& gm) {
        gm["levelNumber"] = 6;
        gm["controlUnlockNumber"] = 3;
        gm["holdUnlokIndex"] = {1, 0, 0};
        gm["swipeUnlockIndex"] = {1, 0};
    });
    EditSave(dir.path / "puD", [](nlohmann::json& pu) { pu["soulCount"] = 150; });
    EditPrefs(dir.path, {{"sceneNumber", 6}, {"tutorialNumber", 100}, {"NewSwipeUnlock", 1}});

    const nlohmann::json s = Autoplay(dir.path, "--levels 1 --seed 7");
    ASSERT_TRUE(s.is_object()) << s;
    EXPECT_EQ(s["levels_completed"], 1);
    // The first skill (100 souls) was bought on the way.
    EXPECT_EQ(s["souls"], 150 - 100 + s["kills"].get<int>());
}

// Two runs with the same seed play the same game: the same summary and the same stored files.
TEST(GameRun, SameSeedRunsAgree) {
    TempDir a, b;
    // Long enough for the first wave to fall.
    auto other = std::async(std::launch::async, [&] { return Autoplay(b.path, "--frames 1500 --seed 99"); });
    const nlohmann::json first = Autoplay(a.path, "--frames 1500 --seed 99");
    const nlohmann::json second = other.get();
    ASSERT_TRUE(first.is_object());
    EXPECT_GT(first["kills"].get<int>(), 0);
    EXPECT_EQ(WithoutWallTime(first), WithoutWallTime(second));
    for (const char* file : {"gmD", "puD", "tuD"}) EXPECT_EQ(ReadAll(a.path / file), ReadAll(b.path / file)) << file;
    // The preferences agree but for the first-run time, a clock reading.
    auto prefs = [](const fs::path& dir) {
        nlohmann::json j = nlohmann::json::parse(ReadAll(dir / "prefs.json"));
        j["string"].erase("TIMESTAMP1");
        return j;
    };
    EXPECT_EQ(prefs(a.path), prefs(b.path));
}

// A broken scene list stops the game with one line naming it, not a crash.
TEST(GameRun, BrokenSceneFileGivesOneClearLineAndExitCode2) {
    TempDir dir;
    fs::create_directories(dir.path / "content");
    // The real content, except for the scenes.
    for (const auto& entry : fs::directory_iterator(VOODORIA_CONTENT_DIR))
        if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), dir.path / "content" / entry.path().filename());
    fs::create_directories(dir.path / "content/scenes");
    std::ofstream(dir.path / "content/scenes/build.json") << "{\"scenes\": [\"Boot.json\"]}";
    std::ofstream(dir.path / "content/scenes/Boot.json") << "{\"name\": \"Boot\", \"objects\": [{\"prefab\": 3}";
    auto [code, out] = Shell(std::string("VOODORIA_CONTENT_DIR=") + (dir.path / "content").string() + " " + VOODORIA_EXE +
                           " --headless --frames 5 --data-dir " + dir.path.string() + " 2>&1 >/dev/null");
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("Boot.json"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

// The first level drawn into a hidden window: the sky, the ground and the doll all show.
TEST(GameRun, ScreenshotOfTheFirstLevel) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    TempDir dir;
    const fs::path png = dir.path / "level1.png";
    auto [code, out] = Shell(std::string(VOODORIA_EXE) + " --headless --frames 90 --data-dir " + dir.path.string() +
                           " --screenshot " + png.string() + " 2>&1");
    ASSERT_EQ(code, 0) << out;
    int w = 0, h = 0, channels = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // Portrait: sky above, the grass beside the road below, the doll in the middle.
    auto at = [&](int x, int y) {
        const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto sky = at(w / 2, 12), ground = at(8, h * 6 / 10);
    EXPECT_NE(sky, ground);
    EXPECT_GT(ground[1], ground[2]) << "the first level's grass is green";
    int distinct = 0;
    for (int y = h / 3; y < 2 * h / 3; y += 8)
        if (at(w / 2, y) != sky && at(w / 2, y) != ground) ++distinct;
    EXPECT_GT(distinct, 3);
    stbi_image_free(px);
}

#endif
