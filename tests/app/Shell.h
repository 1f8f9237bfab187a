#pragma once
// Runs a shell command line from the app tests (their arguments are built by the tests
// themselves) and captures what it prints on stdout.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace apptest {

struct ShellResult {
    int exitCode;
    std::string out;
};

inline ShellResult Shell(const std::string& cmd) {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf{};
    while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
    int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace apptest
