/*
 * TempDir owns the directory and deletes it with everything inside when it goes out of scope.
 * Declare it before the runtime that uses it: the runtime is then destroyed first, and its last
 * write still finds the directory.
 */
#pragma once
// A fresh temp directory per test, removed afterwards, and a quiet runtime that stores its data there.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "engine/core/Runtime.h"

namespace platformtest {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X characters in place, so the path is taken from the string only
        // after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "voodoria-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would delete the directory while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void Spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

inline int FileCount(const std::filesystem::path& dir) {
    int n = 0;
    // Counts direct entries, subdirectories included, without descending.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

inline std::unique_ptr<engine::Runtime> MakeRuntime(const std::filesystem::path& dir) {
    engine::RuntimeOptions options;
    options.dataDirectory = dir;
    auto runtime = std::make_unique<engine::Runtime>(options);
    runtime->log().SetEchoLevel(engine::Log::Level::Silent);
    return runtime;
}

}  // namespace platformtest
