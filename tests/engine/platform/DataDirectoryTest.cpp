/*
 * Checks which directory is chosen for the data, that it gets created, and how an unusable choice
 * is reported. The environment values are passed to Resolve as arguments, so the tests need not
 * change the process environment.
 */
#include "engine/platform/DataDirectory.h"

#include <gtest/gtest.h>

#include "PlatformTestDir.h"

using engine::DataDirectory;
using platformtest::TempDir;

TEST(DataDirectory, ChoosesExplicitThenXdgThenHomeAndCreatesIt) {
    TempDir dir;
    // Named strings, because the cases keep pointers into them through c_str().
    const std::string xdg = (dir.path() / "xdg").string();
    const std::string home = (dir.path() / "home").string();
    struct Case {
        const char* name;
        std::filesystem::path explicitDir;
        const char* xdg;
        const char* home;
        std::filesystem::path expected;
    };
    // The explicit path is used exactly as given, while the other two get the application's
    // subdirectory appended. An empty or relative xdg value counts as not set and falls through to
    // home.
    const std::vector<Case> cases = {
        {"explicit", dir.path() / "given" / "deep", xdg.c_str(), home.c_str(), dir.path() / "given" / "deep"},
        {"xdg", {}, xdg.c_str(), home.c_str(), dir.path() / "xdg" / "voodoria"},
        {"empty xdg", {}, "", home.c_str(), dir.path() / "home" / ".local" / "share" / "voodoria"},
        {"relative xdg", {}, "relative/data", home.c_str(), dir.path() / "home" / ".local" / "share" / "voodoria"},
        {"home", {}, nullptr, home.c_str(), dir.path() / "home" / ".local" / "share" / "voodoria"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataDirectory::Resolve(c.explicitDir, c.xdg, c.home), c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
}

TEST(DataDirectory, UnusableDirectoryIsAOneLineError) {
    TempDir dir;
    platformtest::Spit(dir.path() / "file", "x");
    // One path is a regular file and the other lies below it, so neither can become a directory.
    for (const auto& bad : {dir.path() / "file", dir.path() / "file" / "sub"}) {
        try {
            DataDirectory::Resolve(bad, nullptr, nullptr);
            ADD_FAILURE() << bad << " accepted";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(bad.string()), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos);
        }
    }
    // With no source at all there is no fallback to some default place.
    EXPECT_THROW(DataDirectory::Resolve({}, nullptr, nullptr), std::runtime_error);
}
