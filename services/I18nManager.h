#pragma once
// I18nManager: the interface language. Language tables live in content/lang/<CODE>.json:
//   {"name": "Français", "flag": "flagFrance", "texts": {"TAP TO PLAY": "TOUCHE POUR JOUER", ...}}
// A text's key is its English wording. Texts of scene and prefab files whose wording is a key
// are translated when their scene arrives (a LocalizedText is put beside them); code asks
// Translate("LEVEL {0}", {"3"}). The choice is stored ("LANGUAGE", default "EN") and a change
// re-translates every text on screen and fires onLanguageChanged.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

class I18nManager : public engine::Component {
    COMPONENT(I18nManager)
public:
    static constexpr const char* kDefaultLanguage = "EN";

    struct Language {
        std::string code;
        std::string name;
        std::string flag;  // sprite name
        std::map<std::string, std::string, std::less<>> texts;
    };

    engine::Event onLanguageChanged;

    void Awake() override;
    void Update() override;

    // The text for key in the current language ({0}, {1}... replaced by args); the key itself
    // when no table has it. Works without a services layer too (then English).
    static std::string Translate(std::string_view key, const std::vector<std::string>& args = {});
    std::string Get(std::string_view key, const std::vector<std::string>& args = {}) const;

    const std::vector<Language>& languages() const { return languages_; }
    const Language* Find(std::string_view code) const;
    const std::string& currentLanguage() const { return current_; }
    void SetLanguage(const std::string& code);
    bool HasKey(std::string_view key) const;
    // Every text on screen again, in the current language.
    void ApplyToScenes();

    // Reads every table of a folder (EN first). Throws std::runtime_error naming a bad file.
    static std::vector<Language> LoadTables(const std::string& directory);
    static std::string Format(std::string text, const std::vector<std::string>& args);

private:
    std::vector<Language> languages_;
    std::string current_ = kDefaultLanguage;
    engine::Ref<engine::GameObject> sceneMarker_;  // gone when the scene it sits in is unloaded
};
