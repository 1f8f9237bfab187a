// Every shipped scene and prefab loads strictly, and a broken copy of the content is refused by
// the game with one line naming file, object and key and exit code 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "game/rigs/ContentCheck.h"
#include "tests/app/Shell.h"
#include "tests/support/ShippedContent.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The tests only read or copy this folder; every deliberate break is made in a copy.
const fs::path kContent = testsupport::ContentDir();
using testsupport::ReadJson;
using testsupport::TempDir;

// The temporary stream closes at the end of the statement, so the file is complete before the game
// is started on it.
void WriteJson(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }

}  // namespace

// Runs the check inside the test process and joins all the problems, so one failure prints the
// full list.
TEST(ContentCheck, EveryShippedSceneAndPrefabLoadsStrictlyWithoutAWarning) {
    engine::Runtime runtime;
    runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    testsupport::UseShippedContent(runtime);
    const std::vector<std::string> problems = ContentCheck::Run(runtime);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

#ifdef VOODORIA_EXE

// Each case copies the content, breaks one thing in the copy and starts the real executable on it
// twice: once with --check-content and once as an ordinary headless run. Both must refuse it.
TEST(ContentCheck, BrokenContentStopsTheGameWithOneLineAndExitCode2) {
    // breakIt receives the root of the copied content.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breakIt;
        std::vector<std::string> says;  // all in the one line
    };
    // Turns a change to the parsed level into a breakIt that reads, edits and rewrites the file.
    // edit is captured by value because the returned lambda outlives the parameter.
    auto editLevel = [](const std::function<void(json&)>& edit) {
        return [edit](const fs::path& dir) {
            json level = ReadJson(dir / "scenes/Level01.json");
            edit(level);
            WriteJson(dir / "scenes/Level01.json", level);
        };
    };
    // The same for any file, named relative to the content root.
    auto editFile = [](const std::string& file, const std::function<void(json&)>& edit) {
        return [file, edit](const fs::path& dir) {
            json j = ReadJson(dir / file);
            edit(j);
            WriteJson(dir / file, j);
        };
    };
    // Finds the first JSON object (depth first) holding `key`.
    std::function<json*(json&, const std::string&)> find = [&](json& j, const std::string& key) -> json* {
        // Returns the object that holds the key, not the key's value, so a case can replace or
        // rename the entry. The cases use the result without a null test, so the key they name
        // must occur in the shipped file.
        if (j.is_object() && j.contains(key)) return &j;
        // Structured means object or array, and the loop walks the values of both; numbers,
        // strings and the like end the search.
        if (j.is_structured())
            for (auto& c : j)
                if (json* hit = find(c, key)) return hit;
        return nullptr;
    };
    const Case cases[] = {
        {"a misspelt route trigger", editLevel([&](json& l) { (*find(l, "method"))["method"] = "StopPlayerAtThisPoin"; }),
         {"Level01.json", "no method 'StopPlayerAtThisPoin'"}},
        {"a misspelt override field", editLevel([&](json& l) {
             // Copies the value to the misspelt key before erasing the right one, so the name is
             // the only thing wrong.
             json& o = *find(l, "enemySpeed");
             o["enemySped"] = o["enemySpeed"];
             o.erase("enemySpeed");
         }),
         {"Level01.json", "enemySped: unknown field"}},
        {"a prefab path that leaves its folder", editLevel([&](json& l) { (*find(l, "prefab"))["prefab"] = "../scenes/Boot"; }),
         {"Level01.json", "../scenes/Boot", "not a path"}},
        {"a short level order", [](const fs::path& dir) {
             json boot = ReadJson(dir / "scenes/Boot.json");
             (*[&]() {
                 // A std::function, because a lambda held in auto could not call itself by name.
                 std::function<json*(json&)> f = [&](json& j) -> json* {
                     if (j.is_object() && j.contains("finalLevelOrder")) return &j;
                     if (j.is_structured())
                         for (auto& c : j)
                             if (json* hit = f(c)) return hit;
                     return nullptr;
                 };
                 // The pointer leads into boot, so it stays valid after f is gone. The
                 // three-element array put there is what the message counts as "has 3 entries".
                 return f(boot);
             }())["finalLevelOrder"] = json::array({0, 1, 2});
             WriteJson(dir / "scenes/Boot.json", boot);
         },
         {"Boot.json", "finalLevelOrder", "has 3 entries"}},
        {"a broken animations file", [](const fs::path& dir) { std::ofstream(dir / "animations/enemy.json") << "{\"clips\": ["; },
         {"animations/enemy.json", "not valid JSON"}},
        {"a broken materials file", [](const fs::path& dir) { std::ofstream(dir / "materials.json") << "[1, 2"; },
         {"materials.json"}},
        {"a broken sound file", [](const fs::path& dir) { std::ofstream(dir / "sounds/tingSound.json") << "{\"wave\": 7"; },
         {"sounds/tingSound.json"}},
        {"an enemy kind past the last", editLevel([&](json& l) { (*find(l, "enemyBehaviorType"))["enemyBehaviorType"] = 77; }),
         {"Level01.json", "enemyBehaviorType: 77 is not a value of the field (0..4)"}},
        {"a negative card index", editFile("config/powers.json", [&](json& p) { (*find(p, "powerIndex"))["powerIndex"] = -1; }),
         {"powerIndex: -1 is not an index"}},
        {"a misspelt animation event", editFile("animations/powers.json", [&](json& a) {
             (*find(a, "events"))["events"][0]["method"] = "SetLevelNumberAndColours";
         }),
         {"Animation clip 'UpgradePopup': event 'SetLevelNumberAndColours'", "no component of the object has that method"}},
        {"a prefab that contains itself", [](const fs::path& dir) {
             // The prefab's child is the prefab itself, so loading it without a cycle test would
             // never end.
             WriteJson(dir / "prefabs/Crate.json", json{{"name", "Crate"}, {"children", {{{"prefab", "Crate"}}}}});
         },
         {"prefab 'Crate' contains itself"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case keeps one break from reaching the next. The two runs of
        // a case share its content copy and data directory.
        TempDir dir;
        fs::copy(kContent, dir.path / "content", fs::copy_options::recursive);
        c.breakIt(dir.path / "content");
        // The quotes keep a path with spaces in one piece for the shell.
        const std::string env = "VOODORIA_CONTENT_DIR='" + (dir.path / "content").string() + "' ";
        const std::string data = " --data-dir '" + (dir.path / "data").string() + "'";
        // 600 frames is just a limit for a game that wrongly starts; a refusal ends the run by
        // itself.
        for (const std::string args : {"--check-content", "--headless --frames 600"}) {
            SCOPED_TRACE(args);
            // The order of the redirections matters: stderr goes to the captured pipe first, then
            // stdout is dropped, so r.out holds stderr alone.
            const auto r = apptest::Shell(env + VOODORIA_EXE + " " + args + data + " 2>&1 >/dev/null");
            EXPECT_EQ(r.exitCode, 2) << r.out;
            // The single line is required of the ordinary run only; for --check-content the exit
            // code and the texts are tested.
            if (args == "--headless --frames 600") {
                EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
            }
            for (const std::string& s : c.says) EXPECT_NE(r.out.find(s), std::string::npos) << r.out;
        }
    }
}

#endif
