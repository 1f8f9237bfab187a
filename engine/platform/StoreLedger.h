#pragma once
// StoreLedger: the local store's record of completed purchases, <data-dir>/store_ledger.json:
//   {"version":1,"purchases":[{"product":"com.example.adsremove","time":1767000000}]}
// Written atomically after every purchase. A damaged ledger is kept aside as
// store_ledger.json.corrupt and the ledger starts empty; it is never written over in place.
// Without a data directory the ledger lives in memory only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class StoreLedger {
public:
    static constexpr const char* kFileName = "store_ledger.json";
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;
    static constexpr std::size_t kMaxEntries = 10000;

    struct Entry {
        std::string product;
        int64_t time = 0;  // Unix seconds
    };

    // Reads the ledger; problem() names what was wrong with a damaged one.
    explicit StoreLedger(std::filesystem::path dataDirectory);

    const std::vector<Entry>& entries() const { return entries_; }
    bool Owns(const std::string& product) const;
    // Records a purchase and writes the ledger; false (and nothing recorded) when it cannot be written.
    bool Add(const std::string& product, int64_t time);

    const std::filesystem::path& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    std::string Serialize(const std::vector<Entry>& entries) const;

    std::filesystem::path path_;
    std::vector<Entry> entries_;
    std::string problem_;
};

}  // namespace engine
