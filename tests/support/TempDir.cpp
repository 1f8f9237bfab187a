/*
 * Creates a randomly named temp folder on construction and deletes its tree on destruction.
 */
#include "tests/support/TempDir.h"

#include <unistd.h>

#include <random>

namespace testsupport {

TempDir::TempDir(const std::string& prefix) {
    std::random_device rd;
    path =
        std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() {
    // With an error_code, a failed removal is not thrown; an exception leaving a destructor would
    // end the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

}  // namespace testsupport
