#pragma once
// ADataManager: the services layer's view of the preference store. Every key is stored under its
// name followed by the version digit ("ADSSHOW" lives under "ADSSHOW1"). Booleans are ints 1/0;
// objects and arrays are JSON text. A stored value of the wrong type reads as the default.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class PlayerPrefs;
}

class ADataManager {
public:
    static constexpr const char* kVersion = "1";

    explicit ADataManager(engine::PlayerPrefs& prefs) : prefs_(&prefs) {}

    static std::string StoredKey(std::string_view key) { return std::string(key) + kVersion; }

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Clears the whole preference store, the game's own keys included.
    void DeleteAll(bool forceDeletion = false);
    void ForceSave();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    void SetBool(std::string_view key, bool value);
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);
    // A JSON object ("{}" when absent or damaged).
    nlohmann::json GetObject(std::string_view key) const;
    void SetObject(std::string_view key, const nlohmann::json& value);
    nlohmann::json GetArray(std::string_view key) const;
    void SetArray(std::string_view key, const nlohmann::json& value);

private:
    engine::PlayerPrefs* prefs_;
};
