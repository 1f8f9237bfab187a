#pragma once
// AnalyticsLog: analytics events as JSON lines appended to <data-dir>/analytics.jsonl:
//   {"time":1767000000,"service":"analytics","event":"ad_impression","params":{...}}
// When the file would pass the size cap it is rotated to analytics.1.jsonl (the older one is
// dropped), so the events never fill the disk. Without a data directory lines stay in memory.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/AnalyticsSink.h"

namespace engine {

class AnalyticsLog final : public AnalyticsSink {
public:
    static constexpr std::size_t kDefaultCapBytes = 256 * 1024;
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kRotatedName = "analytics.1.jsonl";

    explicit AnalyticsLog(std::filesystem::path dataDirectory, std::size_t capBytes = kDefaultCapBytes);

    void Send(std::string_view service, std::string_view event, const nlohmann::json& params) override;

    const std::filesystem::path& path() const { return path_; }
    const std::vector<std::string>& memoryLines() const { return memory_; }  // memory-only mode
    bool writeFailed() const { return writeFailed_; }

private:
    std::filesystem::path path_;
    std::size_t cap_;
    std::vector<std::string> memory_;
    bool writeFailed_ = false;
};

}  // namespace engine
