/*
 * Keeps the services values in PlayerPrefs, one key for each value, and holds no copy of them in
 * the component. Getters read the store on every call and supply the default for a missing key.
 * The ad counters and won levels also pass through CheckMilestones, which records an event as sent
 * and then reports it through QZManager. Without a QZManager instance the values are still stored,
 * but nothing is reported.
 */
#include "services/QZDataManager.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"
#include "services/QZManager.h"

namespace {
// These strings are the storage format: after changing one, the getters no longer find what
// earlier runs saved under the old key.
constexpr const char* kLaunchCount = "QZ_PLAYER_LAUNCH_COUNT";
constexpr const char* kGameCount = "QZ_PLAYER_GAME_COUNT";
constexpr const char* kAdvertisingId = "ADVERTISING_ID";
constexpr const char* kAdsShow = "ADSSHOW";
constexpr const char* kSample = "QZ_PLAYER_SAMPLE";
constexpr const char* kRevenue = "BASALT_REVENUE";
constexpr const char* kLanguage = "LANGUAGE";
constexpr const char* kInterstitials = "INTERSTITIALS_NB";
constexpr const char* kRewardeds = "REWARDEDS_NB";
constexpr const char* kTimestamp = "TIMESTAMP";
constexpr const char* kDebugOpened = "DEBUG_OPENED";
constexpr const char* kEventPrefix = "MMP_EVENT_";
}  // namespace

// CheckMilestones looks for an exact match in these lists, so a value between two entries, such as
// 12, triggers nothing.
const std::vector<int>& QZDataManager::InterstitialMilestones() {
    static const std::vector<int> m{10, 15, 20};
    return m;
}
const std::vector<int>& QZDataManager::RewardedMilestones() {
    static const std::vector<int> m{2, 5, 7};
    return m;
}
const std::vector<int>& QZDataManager::LevelMilestones() {
    static const std::vector<int> m{3, 5, 7, 10, 15, 20, 25, 30, 40, 50, 100, 150, 200, 250, 300, 400, 500};
    return m;
}

// Milliseconds divided as whole numbers, so the fraction is dropped: 1999 ms gives 1.
int64_t QZDataManager::NowSeconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() / 1000;
}

// Wraps the runtime's PlayerPrefs anew on each call, so nothing here goes stale when the
// preferences are cleared elsewhere.
ADataManager QZDataManager::data() const { return ADataManager(runtime().system<engine::PlayerPrefs>()); }

void QZDataManager::Awake() {
    if (QZManager::instance) QZManager::instance->dataManager = this;
    // An int holds Unix seconds until 2038; stored as text so it never overflows.
    if (!data().HasKey(kTimestamp)) data().SetString(kTimestamp, std::to_string(NowSeconds()));
}

int QZDataManager::GetPlayerLaunchCount() const { return data().GetInt(kLaunchCount, 0); }
void QZDataManager::IncrementPlayerLaunchCount() { data().SetInt(kLaunchCount, GetPlayerLaunchCount() + 1); }
int QZDataManager::GetPlayerGameCount() const { return data().GetInt(kGameCount, 0); }
void QZDataManager::IncrementPlayerGameCount() { data().SetInt(kGameCount, GetPlayerGameCount() + 1); }
std::string QZDataManager::GetAdvertisingId() const { return data().GetString(kAdvertisingId, ""); }
void QZDataManager::SetAdvertisingId(const std::string& id) { data().SetString(kAdvertisingId, id); }
std::string QZDataManager::GetPlayerSample() const { return data().GetString(kSample, ""); }
void QZDataManager::SetPlayerSample(const std::string& sample) { data().SetString(kSample, sample); }
bool QZDataManager::HasPlayerSample() const { return data().HasKey(kSample); }
void QZDataManager::DeletePlayerSample() { data().DeleteKey(kSample); }
// A missing key reads as 1, so ads show until BuyAdsShow stores 0.
bool QZDataManager::GetAdsShow() const { return data().GetInt(kAdsShow, 1) == 1; }
void QZDataManager::BuyAdsShow() { data().SetInt(kAdsShow, 0); }
nlohmann::json QZDataManager::GetBasaltRevenue() const { return data().GetObject(kRevenue); }
void QZDataManager::SetBasaltRevenue(const nlohmann::json& revenues) { data().SetObject(kRevenue, revenues); }
// EN is also the answer when nothing is stored; HasLanguage tells a saved EN from no choice yet.
std::string QZDataManager::GetLanguage() const { return data().GetString(kLanguage, "EN"); }
void QZDataManager::SetLanguage(const std::string& lang) { data().SetString(kLanguage, lang); }
bool QZDataManager::HasLanguage() const { return data().HasKey(kLanguage); }
int QZDataManager::GetInterstitialsNb() const { return data().GetInt(kInterstitials, 0); }
int QZDataManager::GetRewardedsNb() const { return data().GetInt(kRewardeds, 0); }
bool QZDataManager::GetDebugWindowOpened() const { return data().GetBool(kDebugOpened, false); }
void QZDataManager::SetDebugWindowOpened(bool opened) { data().SetBool(kDebugOpened, opened); }

// The new count is stored before it is checked. Going from 9 to 10 matches the list and yields the
// event 10_interstitials_watched.
void QZDataManager::IncrementInterstitialsNb() {
    data().SetInt(kInterstitials, GetInterstitialsNb() + 1);
    CheckMilestones(GetInterstitialsNb(), InterstitialMilestones(), "_interstitials_watched");
}

void QZDataManager::IncrementRewardedsNb() {
    data().SetInt(kRewardeds, GetRewardedsNb() + 1);
    CheckMilestones(GetRewardedsNb(), RewardedMilestones(), "_rewardeds_watched");
}

// A lost level cannot reach a milestone, but the qz_level_finished event goes out for wins and
// losses alike.
void QZDataManager::IncrementLevelPlayed(int level, bool win) {
    if (win) CheckMilestones(level, LevelMilestones(), "_level_reached");
    if (QZManager::instance) QZManager::instance->SendAnalytics("qz_level_finished", {{"level", level}, {"win", win}});
}

int64_t QZDataManager::GetTimestamp() const {
    const std::string text = data().GetString(kTimestamp, "");
    try {
        return text.empty() ? 0 : std::stoll(text);
    } catch (const std::exception&) {
        return 0;  // a damaged value reads as unknown
    }
}

// An unknown first-run time (0) gives 0 here instead of the whole span since 1970.
int64_t QZDataManager::GetDiffTimestamp() const {
    const int64_t first = GetTimestamp();
    return first > 0 ? NowSeconds() - first : 0;
}

bool QZDataManager::WasEventSent(const std::string& name) const { return data().GetBool(kEventPrefix + name, false); }

// For a value of 5 and the suffix _rewardeds_watched, the stored flag is
// MMP_EVENT_5_rewardeds_watched, attribution gets 5_rewardeds_watched and analytics gets
// qz_5_rewardeds_watched. The suffix keeps it apart from 5_level_reached, so each has its own
// flag.
void QZDataManager::CheckMilestones(int value, const std::vector<int>& milestones, const std::string& suffix) {
    if (std::find(milestones.begin(), milestones.end(), value) == milestones.end()) return;
    const std::string name = std::to_string(value) + suffix;
    if (WasEventSent(name)) return;
    // The flag is written before sending and whether or not a QZManager exists, so an event that
    // had no receiver is not tried again.
    data().SetBool(kEventPrefix + name, true);
    if (QZManager::instance) {
        QZManager::instance->SendAttribution(name);
        QZManager::instance->SendAnalytics("qz_" + name);
    }
}
