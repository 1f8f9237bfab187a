/*
 * Compares the wording used by the game with the language tables in both directions. Texts are
 * gathered into one set from the JSON content and from literals in the source, then looked up in
 * each language. Afterwards the keys of each table are checked against the first one, English, so
 * leftovers show up too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "services/I18nManager.h"

namespace fs = std::filesystem;

namespace {

// The cast to `unsigned char` is needed because `isalpha` is undefined for negative values, which
// bytes of UTF-8 text can be. Strings without a letter, such as "0/100", need no translation.
bool HasLetter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

// The wording of every Text in scene, prefab and configuration files.
void CollectTexts(const nlohmann::json& j, std::set<std::string>& out) {
    // A text can appear in two shapes: an object with `"type": "Text"` and its own `text`, or an
    // object holding a `Text` member. The recursion may meet the same wording repeatedly; the set
    // keeps it once.
    if (j.is_object()) {
        const bool isText = j.value("type", "") == "Text";
        if (isText && j.contains("text") && j["text"].is_string()) out.insert(j["text"].get<std::string>());
        if (j.contains("Text") && j["Text"].is_object() && j["Text"].contains("text") && j["Text"]["text"].is_string())
            out.insert(j["Text"]["text"].get<std::string>());
        for (const auto& [k, v] : j.items()) CollectTexts(v, out);
    } else if (j.is_array()) {
        for (const auto& v : j) CollectTexts(v, out);
    }
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // `\n` becomes a line break and any other escape gives the character after the backslash,
        // so `\"` becomes a quote. A lone backslash at the very end is kept.
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The keys code asks for: I18nManager::Translate("...") with a literal.
void CollectCodeKeys(const fs::path& dir, std::set<std::string>& out) {
    // The pattern steps over escaped quotes, so a literal does not end early at `\"`. Calls that
    // pass a variable are not matched, and their texts must come in from the content files.
    const std::regex call(R"(Translate\(\s*\"((?:[^\"\\]|\\.)*)\")");
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string src = text.str();
        for (std::sregex_iterator it(src.begin(), src.end(), call), end; it != end; ++it) out.insert(Unescape((*it)[1]));
    }
}

}  // namespace

TEST(LanguageTables, EveryShippedTextIsInEveryShippedLanguage) {
    const fs::path content = VOODORIA_CONTENT_DIR;
    const auto languages = I18nManager::LoadTables((content / "lang").string());
    ASSERT_GE(languages.size(), 2u) << "English and at least one more language";
    // The first table is the reference for the last loop, so its code is checked before anything
    // relies on it.
    ASSERT_EQ(languages[0].code, "EN");

    std::set<std::string> wanted;
    for (const char* sub : {"prefabs", "scenes", "config"})
        for (const auto& e : fs::recursive_directory_iterator(content / sub))
            if (e.path().extension() == ".json") {
                std::ifstream in(e.path());
                CollectTexts(nlohmann::json::parse(in), wanted);
            }
    // Kept to show later that the source scan added keys; a wrong directory or pattern could
    // otherwise pass unnoticed.
    const size_t fromContent = wanted.size();
    for (const char* sub : {"game", "services", "app"}) CollectCodeKeys(fs::path(VOODORIA_SOURCE_DIR) / sub, wanted);
    EXPECT_GT(wanted.size(), fromContent) << "texts asked for by code were found";

    for (const auto& lang : languages) {
        // Gathers the gaps first, so one failure lists them together for the language.
        std::vector<std::string> missing;
        for (const std::string& text : wanted)
            if (HasLetter(text) && !lang.texts.count(text)) missing.push_back(text);
        std::string list;
        for (const auto& m : missing) list += "\n  \"" + m + "\"";
        EXPECT_TRUE(missing.empty()) << lang.code << " lacks " << missing.size() << " texts:" << list;
        EXPECT_FALSE(lang.name.empty());
        EXPECT_FALSE(lang.flag.empty());
    }
    for (const auto& lang : languages)
        for (const auto& [key, text] : lang.texts)
            EXPECT_TRUE(languages[0].texts.count(key)) << lang.code << " has \"" << key << "\", which English lacks";
}
