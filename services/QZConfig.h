#pragma once
// QZConfig: the services layer's configuration, read from content/config/services.json. Every
// field has a default; the file replaces the ones it names. An unknown key or a value of the
// wrong type refuses the file with one line naming it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "services/InAppManager.h"

class QZConfig {
public:
    static constexpr const char* VERSION = "2.17.0";
    static constexpr const char* kFileName = "services.json";

    enum QZLogCategories : int { XWResourceLoad = 1, XWRequests = 2, ApplovinMax = 4 };

    std::string gameQzId;  // also the debug window's access code
    std::string InAppRemoveAds;
    bool InAppRemoveAdsCanRemoveInBanner = true;
    std::vector<std::string> InAppConsumables;
    std::vector<InAppManager::CustomInapp> CustomInapps;
    bool InappDebug = true;
    unsigned ABVersion = 1;
    std::string ABForcedSample;
    std::vector<std::string> ABSamples;
    bool ABDebugLog = true;
    bool UseBanners = true;
    bool UseBannersInEditor = true;
    bool TransparentBannerBackground = false;
    bool displayBannerOnStart = true;
    float InterstitialInterval = 20;
    bool rewardedResetDelay = false;
    bool useCustomFirstInterDelay = false;
    float firstInterstitialDelay = 300;
    bool PauseGameDuringAd = true;
    int activeLogs = 0;
    bool overrideSettingsWindow = false;
    std::string Name;
    std::string appleId;
    bool MmpTenjin = true;
    std::string AndroidInterstitial;
    std::string AndroidRewarded;
    std::string AndroidBanner;

    // The game's links and endpoints.
    std::string appVersion = "1.0.0";
    std::string dataPrivacyUrl;     // the publisher's privacy page
    std::string storeLink;          // the app's store page
    std::string feedbackAddress;    // the feedback mail address
    std::string connectivityUrl;    // probed for the no-internet panel; empty = reported offline

    // Defaults when the file is absent (logged as a debug line); throws std::runtime_error with one
    // line naming file and key when it is damaged.
    static QZConfig Load(const std::filesystem::path& file, std::string* note = nullptr);
    static QZConfig FromJsonText(const std::string& text, const std::string& where);
    static std::filesystem::path DefaultPath(const std::filesystem::path& contentDirectory);
};
