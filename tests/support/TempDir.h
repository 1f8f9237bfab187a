#pragma once
// A fresh folder under the system temp directory, removed with everything in it at the end.
// The name carries the process id and a random number: other checkouts run the suite at once.

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "voodoria-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path;
};

}  // namespace testsupport
