#pragma once
// Whole-file reads and writes for stored data. A write goes to a temp file in the same directory,
// is flushed to disk and then renamed over the target, so a crash mid-write leaves either the old
// file or the new one, never half of each. Errors throw std::runtime_error naming path and reason.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // Replaces path with data atomically. The directory must exist.
    static void Write(const std::filesystem::path& path, std::string_view data);
    // Reads a regular file whole; a file larger than maxBytes is refused unread, and so is anything
    // that is not a regular file (a FIFO, a device, a directory), without blocking on it.
    static std::string Read(const std::filesystem::path& path, std::size_t maxBytes);
    // Removes the temp files a crash mid-write left in directory; returns how many.
    static int RemoveLeftovers(const std::filesystem::path& directory);
};

}  // namespace engine
