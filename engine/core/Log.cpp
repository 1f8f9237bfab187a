#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::Write(Level level, std::string_view text) {
    if (level >= echo_ && echo_ != Level::Silent) {
        static constexpr const char* kPrefix[] = {"debug: ", "", "warning: ", "error: "};
        std::fprintf(stderr, "%s%.*s\n", kPrefix[static_cast<int>(level)],
                     static_cast<int>(text.size()), text.data());
    }
    if (capture_) lines_.push_back({level, std::string(text)});
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

int Log::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
