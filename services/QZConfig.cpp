/*
 * Turns the services JSON text into a QZConfig. Load reads the file and passes its text to
 * FromJsonText, which starts from a default object, builds a table from key to setter, and runs
 * the matching setter for each key it finds. Setters go through Read, which checks the JSON type
 * before converting, so a bad value ends in an exception that names the source and the key.
 */
#include "services/QZConfig.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// T picks the accepted JSON type at compile time: bool, number, string, and otherwise a list of
// strings. Bool is tested first because it also counts as arithmetic. Each check throws only the
// expected type, and the catch below puts the place and key in front, as in: "ABVersion" must be a
// number.
template <class T>
void Read(const Json& v, T& out, const std::string& where, const std::string& key) {
    try {
        if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean()) throw std::runtime_error("a boolean");
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (!v.is_number()) throw std::runtime_error("a number");
            // The sign is checked on the double, since converting -1 straight to an unsigned type
            // would wrap to a huge positive value.
            if constexpr (std::is_unsigned_v<T>)
                if (v.get<double>() < 0) throw std::runtime_error("a number of 0 or more");
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!v.is_string()) throw std::runtime_error("a text");
        } else {
            if (!v.is_array()) throw std::runtime_error("a list of texts");
            for (const auto& e : v)
                if (!e.is_string()) throw std::runtime_error("a list of texts");
        }
        out = v.get<T>();
    } catch (const std::exception& e) {
        throw std::runtime_error(where + ": \"" + key + "\" must be " + e.what());
    }
}

}  // namespace

std::filesystem::path QZConfig::DefaultPath(const std::filesystem::path& contentDirectory) {
    return contentDirectory / "config" / kFileName;
}

QZConfig QZConfig::FromJsonText(const std::string& text, const std::string& where) {
    // With exceptions turned off, broken JSON comes back as a discarded value, so it shares one
    // error with valid JSON that is not an object.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error(where + ": not a JSON object");
    QZConfig c;
    std::map<std::string, std::function<void(const Json&)>> fields;
// The macro uses one name both as the JSON key and as the member, so renaming a member changes the
// file format. The setters capture c and where by reference, which holds because the table does
// not outlive this call.
#define QZ_FIELD(name) fields[#name] = [&](const Json& v) { Read(v, c.name, where, #name); }
    QZ_FIELD(gameQzId);
    QZ_FIELD(InAppRemoveAds);
    QZ_FIELD(InAppRemoveAdsCanRemoveInBanner);
    QZ_FIELD(InAppConsumables);
    QZ_FIELD(InappDebug);
    QZ_FIELD(ABVersion);
    QZ_FIELD(ABForcedSample);
    QZ_FIELD(ABSamples);
    QZ_FIELD(ABDebugLog);
    QZ_FIELD(UseBanners);
    QZ_FIELD(UseBannersInEditor);
    QZ_FIELD(TransparentBannerBackground);
    QZ_FIELD(displayBannerOnStart);
    QZ_FIELD(InterstitialInterval);
    QZ_FIELD(rewardedResetDelay);
    QZ_FIELD(useCustomFirstInterDelay);
    QZ_FIELD(firstInterstitialDelay);
    QZ_FIELD(PauseGameDuringAd);
    QZ_FIELD(activeLogs);
    QZ_FIELD(overrideSettingsWindow);
    QZ_FIELD(Name);
    QZ_FIELD(appleId);
    QZ_FIELD(MmpTenjin);
    QZ_FIELD(AndroidInterstitial);
    QZ_FIELD(AndroidRewarded);
    QZ_FIELD(AndroidBanner);
    QZ_FIELD(appVersion);
    QZ_FIELD(dataPrivacyUrl);
    QZ_FIELD(storeLink);
    QZ_FIELD(feedbackAddress);
    QZ_FIELD(connectivityUrl);
#undef QZ_FIELD
    fields["CustomInapps"] = [&](const Json& v) {
        if (!v.is_array()) throw std::runtime_error(where + ": \"CustomInapps\" must be a list");
        for (const auto& e : v) {
            if (!e.is_object() || !e.contains("inappKey") || !e["inappKey"].is_string() ||
                (e.contains("isConsumable") && !e["isConsumable"].is_boolean()))
                throw std::runtime_error(where + ": \"CustomInapps\" entries are {\"inappKey\": text, \"isConsumable\": bool}");
            c.CustomInapps.push_back({e["inappKey"].get<std::string>(), e.value("isConsumable", false)});
        }
    };
    // Keys missing from the file run no setter and keep their defaults.
    for (const auto& [key, value] : j.items()) {
        if (key == "about") continue;  // a note for whoever edits the file
        auto it = fields.find(key);
        if (it == fields.end()) throw std::runtime_error(where + ": unknown key \"" + key + "\"");
        it->second(value);
    }
    return c;
}

QZConfig QZConfig::Load(const std::filesystem::path& file, std::string* note) {
    std::ifstream in(file);
    if (!in) {
        if (note) *note = "[Toolbelt] no configuration " + file.string() + ", using the defaults";
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return FromJsonText(text.str(), "services configuration " + file.string());
}
