/*
 * Keeps a list of purchases in memory and mirrors it to a JSON file. The constructor loads and
 * validates the file, and Add writes a complete new file before it changes the list. An empty
 * path_ means memory only, and both loading and saving depend on it.
 */
#include "engine/platform/StoreLedger.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.h"

namespace engine {

namespace {

std::vector<StoreLedger::Entry> Parse(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text);
    // A "version" of the wrong type makes value() throw; the constructor handles that like any
    // other damage.
    if (!j.is_object() || j.value("version", 0) != 1 || !j.contains("purchases") || !j["purchases"].is_array())
        throw std::runtime_error("expected {\"version\":1,\"purchases\":[...]}");
    if (j["purchases"].size() > StoreLedger::kMaxEntries) throw std::runtime_error("too many purchases");
    std::vector<StoreLedger::Entry> out;
    for (const auto& p : j["purchases"]) {
        if (!p.is_object() || !p.contains("product") || !p["product"].is_string() || p["product"].get<std::string>().empty() ||
            (p.contains("time") && !p["time"].is_number_integer()))
            throw std::runtime_error("a purchase needs a product name and an integer time");
        // A purchase without a time is accepted and gets 0.
        out.push_back({p["product"].get<std::string>(), p.value("time", int64_t{0})});
    }
    return out;
}

}  // namespace

StoreLedger::StoreLedger(std::filesystem::path dataDirectory) {
    if (dataDirectory.empty()) return;
    path_ = dataDirectory / kFileName;
    std::error_code ec;
    // No file yet is a normal start: the list stays empty and problem_ is not set.
    if (!std::filesystem::exists(path_, ec)) return;
    try {
        entries_ = Parse(AtomicFile::Read(path_, kMaxFileBytes));
    } catch (const std::exception& e) {
        // Keep the damaged ledger for inspection; the next purchase writes a fresh one.
        problem_ = e.what();
        entries_.clear();
        std::filesystem::path aside = path_;
        aside += ".corrupt";
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            problem_ += " (cannot be moved aside: " + ec.message() + "; purchases stay in memory)";
            // With path_ empty, Add skips the write, so the damaged file left in place is not
            // overwritten.
            path_.clear();
        }
    }
}

bool StoreLedger::Owns(const std::string& product) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.product == product; });
}

// Does not look for duplicates: adding a product twice stores two entries, and Owns is true with
// either.
bool StoreLedger::Add(const std::string& product, int64_t time) {
    if (product.empty() || entries_.size() >= kMaxEntries) return false;
    // Works on a copy so that a failed write leaves entries_ as it was, matching the last saved
    // state.
    auto next = entries_;
    next.push_back({product, time});
    if (!path_.empty()) {
        try {
            AtomicFile::Write(path_, Serialize(next));
        } catch (const std::exception& e) {
            problem_ = e.what();
            return false;
        }
    }
    entries_ = std::move(next);
    return true;
}

std::string StoreLedger::Serialize(const std::vector<Entry>& entries) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& e : entries) list.push_back({{"product", e.product}, {"time", e.time}});
    // dump throws if a product name is not valid UTF-8; during a save, Add catches this and
    // returns false.
    return nlohmann::json{{"version", 1}, {"purchases", list}}.dump(1) + "\n";
}

}  // namespace engine
