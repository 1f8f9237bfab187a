#pragma once
// Runs the .NET side of the save format (shared/tools/dotnet-nrbf/Check.cs under mono) on a file
// and returns what .NET read, as JSON. Available only when mono and mcs are installed.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace platformtest {

class DotNetCheck {
public:
    // Empty reason: ready. Otherwise why the check cannot run (the test skips).
    explicit DotNetCheck(const std::filesystem::path& workDir) {
        if (!OnPath("mono") || !OnPath("mcs")) {
            reason_ = "mono and mcs are not installed";
            return;
        }
        const auto source = std::filesystem::path(VOODORIA_SHARED_DIR) / "tools" / "dotnet-nrbf" / "Check.cs";
        if (!std::filesystem::exists(source)) {
            reason_ = "no .NET checker at " + source.string();
            return;
        }
        exe_ = workDir / "Check.exe";
        int status = 0;
        const std::string log = Shell("mcs -nologo -out:'" + exe_.string() + "' '" + source.string() + "' 2>&1", status);
        if (status != 0) throw std::runtime_error("Check.cs does not compile: " + log);
    }
    const std::string& reason() const { return reason_; }

    // What .NET reads from file; throws with .NET's message when it cannot read it.
    nlohmann::ordered_json Read(const std::filesystem::path& file) const {
        int status = 0;
        const std::string out = Shell("mono '" + exe_.string() + "' '" + file.string() + "' 2>&1", status);
        if (status != 0) throw std::runtime_error(".NET cannot read " + file.string() + ": " + out);
        return nlohmann::ordered_json::parse(out);
    }

private:
    static bool OnPath(const char* tool) {
        return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
    }
    static std::string Shell(const std::string& command, int& status) {
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) {
            status = -1;
            return out;
        }
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
        status = ::pclose(pipe);
        return out;
    }

    std::string reason_;
    std::filesystem::path exe_;
};

}  // namespace platformtest
