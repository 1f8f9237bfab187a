/*
 * Picks the data directory, creates it and proves it writable before returning it. The overload
 * without strings reads the environment and passes it to the other one, which asks Choose for the
 * path and then checks it. Failures found on the way are thrown as a runtime_error naming the
 * directory or the missing settings.
 */
#include "engine/platform/DataDirectory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

namespace {

// The first usable source wins, and nothing is created here. An explicit directory is taken as it
// is, with no subdirectory added. With XDG_DATA_HOME "data" and HOME "/home/u", the relative value
// is passed over and the result is /home/u/.local/share/voodoria.
std::filesystem::path Choose(const std::filesystem::path& explicitDirectory, const char* xdgDataHome,
                             const char* home) {
    if (!explicitDirectory.empty()) return explicitDirectory;
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / "voodoria";
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "voodoria";
    throw std::runtime_error("data directory: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
}

}  // namespace

std::filesystem::path DataDirectory::Resolve(const std::filesystem::path& explicitDirectory) {
    return Resolve(explicitDirectory, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path DataDirectory::Resolve(const std::filesystem::path& explicitDirectory,
                                             const char* xdgDataHome, const char* home) {
    const std::filesystem::path dir = Choose(explicitDirectory, xdgDataHome, home);
    std::error_code ec;
    // Creates missing parents too; a directory that already exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("data directory " + dir.string() + ": cannot create: " + ec.message());
    if (!std::filesystem::is_directory(dir, ec)) {
        throw std::runtime_error("data directory " + dir.string() + ": not a directory");
    }
    // Probe with a real file: permission bits alone do not tell (read-only mounts, root).
    std::string pattern = (dir / ".write-probe-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkstemp replaces the X characters in place, so it needs a writable, null-terminated buffer,
    // which then holds the name to unlink.
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        throw std::runtime_error("data directory " + dir.string() + ": not writable: " + std::strerror(errno));
    }
    ::close(fd);
    ::unlink(name.data());
    return dir;
}

}  // namespace engine
