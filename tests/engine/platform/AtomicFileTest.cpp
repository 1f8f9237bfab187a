#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include "PlatformTestDir.h"

using engine::AtomicFile;
using platformtest::TempDir;

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTempBehind) {
    TempDir dir;
    const auto file = dir.path() / "gmD";
    AtomicFile::Write(file, std::string(5000, 'a'));
    AtomicFile::Write(file, std::string("b\0c", 3));
    EXPECT_EQ(AtomicFile::Read(file, 100), std::string("b\0c", 3));
    EXPECT_EQ(platformtest::FileCount(dir.path()), 1);
}

TEST(AtomicFile, AFailedWriteKeepsWhatWasThereAndNamesThePath) {
    TempDir dir;
    const auto blocked = dir.path() / "blocked";
    std::filesystem::create_directory(blocked);  // rename over a directory fails
    platformtest::Spit(blocked / "inside", "kept");
    try {
        AtomicFile::Write(blocked, "new");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(blocked.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(platformtest::Slurp(blocked / "inside"), "kept");
    EXPECT_EQ(platformtest::FileCount(dir.path()), 1);
    EXPECT_THROW(AtomicFile::Write(dir.path() / "missing" / "f", "x"), std::runtime_error);
}

TEST(AtomicFile, ReadRefusesMissingOversizedAndNonRegularFiles) {
    TempDir dir;
    platformtest::Spit(dir.path() / "big", std::string(101, 'x'));
    EXPECT_EQ(AtomicFile::Read(dir.path() / "big", 101).size(), 101u);
    EXPECT_THROW(AtomicFile::Read(dir.path() / "big", 100), std::runtime_error);
    EXPECT_THROW(AtomicFile::Read(dir.path() / "none", 100), std::runtime_error);
    EXPECT_THROW(AtomicFile::Read(dir.path(), 100), std::runtime_error);
}
