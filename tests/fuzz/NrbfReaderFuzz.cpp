// libFuzzer target for the save-file reader (not part of the normal build). From the source root:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. tests/fuzz/NrbfReaderFuzz.cpp \
//     engine/platform/NrbfReader.cpp engine/platform/NrbfObject.cpp game/flow/DataHolder.cpp \
//     engine/platform/NrbfWriter.cpp -o /tmp/nrbf_fuzz
//   /tmp/nrbf_fuzz -max_len=4096 /tmp/nrbf_corpus tests/fixtures/nrbf
// Any input must either read or fail with NrbfError; whatever reads must survive a write and a
// second read unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/platform/NrbfError.h"
#include "game/flow/DataHolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DataHolder record;
    try {
        record = DataHolder::Deserialize(bytes);
    } catch (const engine::NrbfError&) {
        return 0;
    }
    if (DataHolder::Deserialize(record.Serialize()).ToJson() != record.ToJson()) std::abort();
    return 0;
}
