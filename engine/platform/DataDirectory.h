#pragma once
// Where saves and preferences live: an explicit directory (--data-dir), else
// $XDG_DATA_HOME/voodoria, else ~/.local/share/voodoria. Created if missing.

#include <filesystem>

namespace engine {

class DataDirectory {
public:
    // Resolves from the process environment. Throws std::runtime_error (one line) when the
    // directory cannot be found, created or written.
    static std::filesystem::path Resolve(const std::filesystem::path& explicitDirectory = {});
    // Same, with the environment passed in (null = unset).
    static std::filesystem::path Resolve(const std::filesystem::path& explicitDirectory,
                                         const char* xdgDataHome, const char* home);
};

}  // namespace engine
