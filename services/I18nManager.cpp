/*
 * Loads the language tables once in Awake, picks the stored language and answers text lookups from
 * memory. Get tries the current language, then English, then the key itself, so a missing
 * translation still gives readable text. Update notices a new scene and SetLanguage a new choice;
 * both go through ApplyToScenes, which keeps the original key in a LocalizedText so that a text
 * can be translated again later.
 */
#include "services/I18nManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "services/LocalizedText.h"
#include "services/QZDataManager.h"
#include "services/QZManager.h"

namespace {
constexpr std::size_t kMaxTableBytes = 1024 * 1024;
}

// A missing folder gives an empty list, while one bad table throws and gives up the whole load.
std::vector<I18nManager::Language> I18nManager::LoadTables(const std::string& directory) {
    std::vector<Language> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) return out;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(directory, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is not specified, so sorting keeps the language list the same on every
    // device.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string where = "language table " + file.string();
        if (std::filesystem::file_size(file, ec) > kMaxTableBytes || ec) throw std::runtime_error(where + ": too large");
        std::ifstream in(file);
        const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        // A missing name or flag becomes null through the default and fails the string test, so
        // the reads below cannot throw.
        if (j.is_discarded() || !j.is_object() || !j.contains("texts") || !j["texts"].is_object() ||
            !j.value("name", nlohmann::json()).is_string() || !j.value("flag", nlohmann::json()).is_string())
            throw std::runtime_error(where + ": expected {\"name\": text, \"flag\": sprite, \"texts\": {...}}");
        Language lang;
        lang.code = file.stem().string();
        lang.name = j["name"].get<std::string>();
        lang.flag = j["flag"].get<std::string>();
        for (const auto& [key, value] : j["texts"].items()) {
            if (!value.is_string()) throw std::runtime_error(where + ": the text of \"" + key + "\" is not a text");
            lang.texts[key] = value.get<std::string>();
        }
        out.push_back(std::move(lang));
    }
    // English first: the settings window lists it first and falls back to it.
    std::stable_sort(out.begin(), out.end(), [](const Language& a, const Language& b) {
        // True only when a is English and b is not. The others keep their file order: DE, EN, FR
        // becomes EN, DE, FR.
        return (a.code == kDefaultLanguage) > (b.code == kDefaultLanguage);
    });
    return out;
}

std::string I18nManager::Format(std::string text, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted text, so an argument that contains its own mark
        // cannot loop forever. "LEVEL {0}" with "3" gives "LEVEL 3", and a mark without an
        // argument stays as it is.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    return text;
}

void I18nManager::Awake() {
    if (QZManager::instance) QZManager::instance->i18nManager = this;
    try {
        languages_ = LoadTables((runtime().options().contentDirectory / "lang").string());
    } catch (const std::exception& e) {
        runtime().log().Error(std::string("[Toolbelt - I18n] ") + e.what());
        // Without tables Find returns null everywhere and lookups return their keys, so the game
        // still runs.
        languages_.clear();
    }
    std::string stored = kDefaultLanguage;
    if (QZManager::instance && QZManager::instance->dataManager) stored = QZManager::instance->dataManager->GetLanguage();
    // A stored language whose table no longer exists falls back to English.
    current_ = Find(stored) ? stored : kDefaultLanguage;
}

// The pointer leads into languages_ and is valid only while that list is unchanged.
const I18nManager::Language* I18nManager::Find(std::string_view code) const {
    for (const Language& l : languages_)
        if (l.code == code) return &l;
    return nullptr;
}

bool I18nManager::HasKey(std::string_view key) const {
    const Language* lang = Find(current_);
    return lang && lang->texts.find(key) != lang->texts.end();
}

std::string I18nManager::Get(std::string_view key, const std::vector<std::string>& args) const {
    for (const Language* lang : {Find(current_), Find(kDefaultLanguage)}) {
        if (!lang) continue;
        if (auto it = lang->texts.find(key); it != lang->texts.end()) return Format(it->second, args);
    }
    return Format(std::string(key), args);
}

std::string I18nManager::Translate(std::string_view key, const std::vector<std::string>& args) {
    if (QZManager::instance && QZManager::instance->i18nManager) return QZManager::instance->i18nManager->Get(key, args);
    return Format(std::string(key), args);
}

// An unknown code changes nothing. Listeners are called last, when current_ and the texts on
// screen already have the new language.
void I18nManager::SetLanguage(const std::string& code) {
    if (!Find(code)) return;
    current_ = code;
    if (QZManager::instance && QZManager::instance->dataManager) QZManager::instance->dataManager->SetLanguage(code);
    ApplyToScenes();
    onLanguageChanged.Invoke();
}

void I18nManager::Update() {
    // The marker is destroyed together with its scene, which empties the reference; that is how a
    // scene change is noticed without an event.
    if (sceneMarker_) return;
    // A new scene has arrived: translate it before it is drawn.
    sceneMarker_ = &runtime().activeScene().CreateGameObject("I18nSceneMarker");
    ApplyToScenes();
}

void I18nManager::ApplyToScenes() {
    const Language* english = Find(kDefaultLanguage);
    for (engine::Scene* scene : {&runtime().persistentScene(), &runtime().activeScene()}) {
        for (engine::Text* text : scene->FindObjectsOfType<engine::Text>(true)) {
            auto* localized = text->gameObject().GetComponent<LocalizedText>();
            if (!localized) {
                // Only a text whose wording is an English key is taken over; player names or
                // numbers normally match none and stay untouched.
                if (!english || english->texts.find(text->text) == english->texts.end()) continue;
                localized = &text->gameObject().AddComponent<LocalizedText>();
                // Saved before Apply, because the wording on screen no longer serves as a key once
                // it is translated. Later passes find the component and skip this step.
                localized->key = text->text;
            }
            localized->Apply();
        }
    }
}
