// voodoria-save: inspect and write save files.
//   voodoria-save dump FILE            the record as JSON (field names of the save record); a list
//                                      shared from several places prints once, then {"sameAs": place}
//   voodoria-save write FILE < JSON    JSON -> save file, replaced atomically
// Bad input: one line on stderr, exit code 2; an existing file is left as it was.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/NrbfObject.h"
#include "game/flow/DataHolder.h"

namespace {

constexpr size_t kMaxJsonBytes = 64 * 1024 * 1024;

std::string ReadStdin() {
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
        if (text.size() + n > kMaxJsonBytes) throw std::runtime_error("input is over 64 MiB");
        text.append(buf, n);
    }
    if (std::ferror(stdin)) throw std::runtime_error("cannot read standard input");
    return text;
}

int Fail(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::cerr << "voodoria-save: " << message << "\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage = "usage: voodoria-save dump FILE | voodoria-save write FILE < JSON";
    if (argc != 3) return Fail(usage);
    const std::string command = argv[1];
    const std::string file = argv[2];
    try {
        if (command == "dump") {
            const DataHolder record = DataHolder::Deserialize(engine::AtomicFile::Read(file, engine::kNrbfMaxStreamBytes));
            std::cout << record.ToJson(true).dump(1) << "\n";
            return 0;
        }
        if (command == "write") {
            const nlohmann::json input = nlohmann::json::parse(ReadStdin());
            engine::AtomicFile::Write(file, DataHolder::FromJson(input).Serialize());
            return 0;
        }
        return Fail("unknown command \"" + command + "\"; " + usage);
    } catch (const std::exception& e) {
        const std::string what = e.what();
        return Fail(what.find(file) == std::string::npos ? file + ": " + what : what);
    }
}
