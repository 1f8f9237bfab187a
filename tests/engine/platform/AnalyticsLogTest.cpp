/*
 * Sends more events than the log may keep, then reads the files back to check the size cap, the
 * line format and that the newest event survives.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/AnalyticsLog.h"
#include "tests/engine/platform/PlatformTestDir.h"

TEST(AnalyticsLog, EventsAreJsonLinesRotatedAtTheCap) {
    platformtest::TempDir dir;
    engine::AnalyticsLog log(dir.path(), 600);
    // The names and keys checked below alone take over 40 bytes a line, so 40 events exceed the
    // 1200 bytes both files may hold and older ones must go.
    for (int i = 0; i < 40; ++i) log.Send("analytics", "ad_impression", {{"n", i}, {"note", "\xff not utf-8"}});
    const auto current = dir.path() / engine::AnalyticsLog::kFileName;
    const auto rotated = dir.path() / engine::AnalyticsLog::kRotatedName;
    EXPECT_LE(std::filesystem::file_size(current), 600u);
    EXPECT_LE(std::filesystem::file_size(rotated), 600u);
    std::ifstream in(current);
    std::string line, last;
    int lines = 0;
    while (std::getline(in, line)) {
        const auto j = nlohmann::json::parse(line);  // every line is one JSON object
        EXPECT_EQ(j["event"], "ad_impression");
        EXPECT_EQ(j["service"], "analytics");
        last = line;
        ++lines;
    }
    EXPECT_GT(lines, 0);
    EXPECT_EQ(nlohmann::json::parse(last)["params"]["n"], 39) << "the newest event is kept";
}
