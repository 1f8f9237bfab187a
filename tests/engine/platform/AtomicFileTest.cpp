/*
 * Checks that a write either replaces the whole file or leaves the old state in place, and that a
 * read enforces its size limit. Each test works in its own temporary directory, where counting
 * files reveals leftovers and comparing inodes reveals whether a file was replaced.
 */
#include "engine/platform/AtomicFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "PlatformTestDir.h"

using engine::AtomicFile;
using platformtest::TempDir;

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTempBehind) {
    TempDir dir;
    const auto file = dir.path() / "gmD";
    AtomicFile::Write(file, std::string(5000, 'a'));
    // Shorter than the first write, so leftover bytes would show; the explicit length 3 keeps the
    // part after the zero byte.
    AtomicFile::Write(file, std::string("b\0c", 3));
    EXPECT_EQ(AtomicFile::Read(file, 100), std::string("b\0c", 3));
    EXPECT_EQ(platformtest::FileCount(dir.path()), 1);
}

TEST(AtomicFile, WritingTheBytesAlreadyThereLeavesTheFileAlone) {
    TempDir dir;
    const auto file = dir.path() / "prefs.json";
    // A write that replaces the file renames a new one over it: the inode changes.
    auto inode = [&] {
        // The old file still holds its inode while the new one is created, so a replacement cannot
        // end up with the same number.
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    struct Case {
        std::string before, after;
        bool replaced;
    };
    const Case cases[] = {
        {"same bytes", "same bytes", false},
        {"same size!", "same SIZE!", true},       // equal length, other bytes
        {"short", "short and longer", true},      // the old file is a prefix
        {"longer than the new", "longer", true},  // the new data is a prefix
        {std::string(100000, 'x'), std::string(100000, 'x'), false},
    };
    for (const Case& c : cases) {
        AtomicFile::Write(file, c.before);
        // Read after the first write, because all cases share one file and that write may replace
        // it too.
        const auto before = inode();
        AtomicFile::Write(file, c.after);
        EXPECT_EQ(AtomicFile::Read(file, 200000), c.after);
        EXPECT_EQ(inode() != before, c.replaced) << c.after.substr(0, 20);
    }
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
    // Only the file made by the test remains; a temporary file left by the failed write would make
    // it two.
    EXPECT_EQ(platformtest::FileCount(dir.path()), 1);
    // Write does not create missing parent directories.
    EXPECT_THROW(AtomicFile::Write(dir.path() / "missing" / "f", "x"), std::runtime_error);
}

TEST(AtomicFile, ReadRefusesMissingOversizedAndNonRegularFiles) {
    TempDir dir;
    platformtest::Spit(dir.path() / "big", std::string(101, 'x'));
    // The limit is inclusive: 101 bytes pass at 101 and are refused at 100.
    EXPECT_EQ(AtomicFile::Read(dir.path() / "big", 101).size(), 101u);
    EXPECT_THROW(AtomicFile::Read(dir.path() / "big", 100), std::runtime_error);
    EXPECT_THROW(AtomicFile::Read(dir.path() / "none", 100), std::runtime_error);
    EXPECT_THROW(AtomicFile::Read(dir.path(), 100), std::runtime_error);
}
