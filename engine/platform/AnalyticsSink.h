#pragma once
// AnalyticsSink: where analytics and attribution events go. The shipped sink writes JSON lines in
// the data directory (AnalyticsLog); a network sink can sit behind the same interface.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // service: "analytics" or "attribution"; params: a JSON object.
    virtual void Send(std::string_view service, std::string_view event, const nlohmann::json& params) = 0;
};

}  // namespace engine
