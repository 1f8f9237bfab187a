#pragma once
// Key-value preference store (int, float and string values) kept in <data-dir>/prefs.json:
//   {"version":1,"int":{...},"float":{...},"string":{...}}
// Written atomically (through the runtime's FileWriter) at the end of every frame in which something
// changed, and at shutdown; each successful write is also kept as prefs.json.last-good.
//
// Damage never empties the store silently: a value of the wrong type or out of range is dropped
// alone (one warning naming the key); a file that cannot be read at all (not JSON, truncated, not
// a regular file, an unknown version) is moved aside to prefs.json.corrupt and the store starts
// from the last good copy, else empty. Either way foundDamaged() tells the owners of files that
// the store vouches for not to take a missing key as "cleared". With no data directory the values
// live in memory only.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/System.h"

namespace engine {

class FileWriter;

class PlayerPrefs final : public System {
public:
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr const char* kFileName = "prefs.json";
    static constexpr const char* kLastGoodSuffix = ".last-good";
    static constexpr const char* kCorruptSuffix = ".corrupt";

    explicit PlayerPrefs(Runtime& runtime);

    // A key holds one value of one type; reading it as another type gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes now if anything changed since the last write.
    void Save();

    // Empty when the store is memory-only.
    const std::filesystem::path& path() const { return path_; }
    // The file read at start was damaged: some values may be missing that were not cleared on purpose.
    // DeleteAll() ends this, since the store is then cleared for real.
    bool foundDamaged() const { return foundDamaged_; }

    void EndOfFrame() override;
    void Shutdown() override;

private:
    using Value = std::variant<int, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    void Load();
    void LoadLastGood(const std::string& damage);
    std::filesystem::path Beside(const char* suffix) const;
    void Set(std::string_view key, Value value);
    std::string Serialize() const;
    void Stored(const std::string& error);
    void CopyStored(const std::string& error);

    FileWriter& writer_;

    std::filesystem::path path_;
    Values values_;
    bool dirty_ = false;
    bool foundDamaged_ = false;
    bool writeFailed_ = false;  // reported once until a write succeeds again
    bool lastGoodFailed_ = false;
};

}  // namespace engine
