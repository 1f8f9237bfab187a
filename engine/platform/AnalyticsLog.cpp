/*
 * Turns each event into one JSON line, which is kept in memory when there is no path and otherwise
 * appended to the log file, rotating that file first if the line would not fit.
 */
#include "engine/platform/AnalyticsLog.h"

#include <chrono>
#include <fstream>
#include <system_error>

namespace engine {

AnalyticsLog::AnalyticsLog(std::filesystem::path dataDirectory, std::size_t capBytes) : cap_(capBytes) {
    if (!dataDirectory.empty()) path_ = dataDirectory / kFileName;
}

void AnalyticsLog::Send(std::string_view service, std::string_view event, const nlohmann::json& params) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
    nlohmann::json line = {{"time", now}, {"service", service}, {"event", event},
                           {"params", params.is_object() ? params : nlohmann::json::object()}};
    // Replacement characters instead of an exception for text that is not UTF-8.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (path_.empty()) {
        memory_.push_back(text);
        return;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    // With a cap of 1000, a 950-byte file and a 60-byte line make 1010, so the file is rotated
    // first. When the size cannot be read, as before the first event, nothing is rotated.
    if (!ec && size + text.size() > cap_) {
        std::filesystem::rename(path_, path_.parent_path() / kRotatedName, ec);
        if (ec) std::filesystem::remove(path_, ec);  // never grow past the cap
    }
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << text;
    out.flush();
    // Tells of the latest write only: a later success clears an earlier failure.
    writeFailed_ = !out;
}

}  // namespace engine
