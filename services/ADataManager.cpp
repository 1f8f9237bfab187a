/*
 * Maps typed reads and writes onto the string-keyed preference store, passing each key through
 * StoredKey first. Types the store is not asked for directly are built on others: booleans go
 * through integers, and JSON goes through strings.
 */
#include "services/ADataManager.h"

#include "engine/platform/PlayerPrefs.h"

bool ADataManager::HasKey(std::string_view key) const { return prefs_->HasKey(StoredKey(key)); }
void ADataManager::DeleteKey(std::string_view key) { prefs_->DeleteKey(StoredKey(key)); }
// Goes past StoredKey to the store itself, and the flag has no effect.
void ADataManager::DeleteAll(bool /*forceDeletion*/) { prefs_->DeleteAll(); }
void ADataManager::ForceSave() { prefs_->Save(); }

int ADataManager::GetInt(std::string_view key, int defaultValue) const { return prefs_->GetInt(StoredKey(key), defaultValue); }
void ADataManager::SetInt(std::string_view key, int value) { prefs_->SetInt(StoredKey(key), value); }

bool ADataManager::GetBool(std::string_view key, bool defaultValue) const {
    // Only a stored 1 is true; a stored 2 reads as false.
    return prefs_->GetInt(StoredKey(key), defaultValue ? 1 : 0) == 1;
}
void ADataManager::SetBool(std::string_view key, bool value) { SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(std::string_view key, float defaultValue) const {
    return prefs_->GetFloat(StoredKey(key), defaultValue);
}
void ADataManager::SetFloat(std::string_view key, float value) { prefs_->SetFloat(StoredKey(key), value); }

std::string ADataManager::GetString(std::string_view key, std::string_view defaultValue) const {
    return prefs_->GetString(StoredKey(key), defaultValue);
}
void ADataManager::SetString(std::string_view key, std::string_view value) { prefs_->SetString(StoredKey(key), value); }

namespace {
// Passing false turns parse exceptions off, so damaged text comes back as a discarded value. Valid
// JSON of the wrong kind also gives the fallback: "[1]" read as an object returns {}.
nlohmann::json ParseOr(const std::string& text, nlohmann::json fallback, bool wantObject) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || (wantObject ? !j.is_object() : !j.is_array())) return fallback;
    return j;
}
}  // namespace

nlohmann::json ADataManager::GetObject(std::string_view key) const {
    return ParseOr(GetString(key, "{}"), nlohmann::json::object(), true);
}
// The kind of value is not checked here, so an array stored this way reads back as {} from
// GetObject.
void ADataManager::SetObject(std::string_view key, const nlohmann::json& value) { SetString(key, value.dump()); }
nlohmann::json ADataManager::GetArray(std::string_view key) const {
    return ParseOr(GetString(key, "[]"), nlohmann::json::array(), false);
}
void ADataManager::SetArray(std::string_view key, const nlohmann::json& value) { SetString(key, value.dump()); }
