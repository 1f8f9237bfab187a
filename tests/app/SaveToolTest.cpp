/*
 * Runs the save tool as a separate process through the shell and judges it from outside, by exit
 * code, printed text and what it leaves on disk. The first test takes fixtures from binary to JSON
 * and back through a new file; the second gives bad commands and input and expects a refusal. Both
 * use a directory named after the process id, made at the start and removed at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/app/Shell.h"

#ifdef VOODORIA_SAVE_EXE

namespace fs = std::filesystem;

namespace {

using Result = apptest::ShellResult;

// Runs the save tool with its output (stdout, or stderr with errOnly) captured.
Result RunTool(const std::string& args, bool errOnly = false) {
    // The order of the redirections matters: stderr is first pointed at the captured pipe, then
    // stdout alone is dropped. Swapped, both would end in /dev/null.
    return apptest::Shell(std::string(VOODORIA_SAVE_EXE) + " " + args + (errOnly ? " 2>&1 >/dev/null" : " 2>/dev/null"));
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fs::path TempDir() {
    fs::path d = fs::temp_directory_path() / ("voodoria-save-test-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

const fs::path kFixtures = fs::path(VOODORIA_FIXTURES_DIR) / "nrbf";

}  // namespace

TEST(SaveTool, DumpsEveryFixtureToItsJsonAndWritesItBack) {
    fs::path dir = TempDir();
    for (const char* name : {"puD", "dsD", "empty", "capacity"}) {
        fs::path bin = kFixtures / (std::string(name) + ".bin");
        fs::path expectedJson = kFixtures / (std::string(name) + ".json");
        if (!fs::exists(bin) || !fs::exists(expectedJson)) continue;
        Result dump = RunTool("dump " + bin.string());
        ASSERT_EQ(dump.exitCode, 0) << name;
        // Parsed values are compared, so spacing and key order in the output make no difference.
        EXPECT_EQ(nlohmann::json::parse(dump.out), nlohmann::json::parse(ReadAll(expectedJson))) << name;

        fs::path copy = dir / name;
        ASSERT_EQ(RunTool("write " + copy.string() + " < " + expectedJson.string()).exitCode, 0) << name;
        // The written file is judged by dumping it again, not by comparing bytes with the .bin
        // fixture.
        Result again = RunTool("dump " + copy.string());
        EXPECT_EQ(nlohmann::json::parse(again.out), nlohmann::json::parse(ReadAll(expectedJson))) << name;
    }
    fs::remove_all(dir);
}

TEST(SaveToolErrors, BadInputIsOneLineWithExitCode2AndLeavesTheFileAlone) {
    fs::path dir = TempDir();
    fs::path target = dir / "gmD";
    fs::copy_file(kFixtures / "puD.bin", target, fs::copy_options::overwrite_existing);
    const std::string before = ReadAll(target);
    {
        std::ofstream(dir / "bad.json") << "{\"levelNumber\": \"many\"}";
        std::ofstream(dir / "junk.bin") << "not a save file";
    }
    const std::string cases[] = {
        "write " + target.string() + " < " + (dir / "bad.json").string(),
        "write " + target.string() + " < /dev/null",
        "dump " + (dir / "junk.bin").string(),
        "dump " + (dir / "missing").string(),
        "frobnicate",
        "",
    };
    for (const std::string& args : cases) {
        Result r = RunTool(args, true);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_FALSE(r.out.empty()) << args;
        // The newline count catches both a missing line end and a second line.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << args << ": " << r.out;
    }
    EXPECT_EQ(ReadAll(target), before);
    fs::remove_all(dir);
}

#endif
