#pragma once
// QZDataManager: the services layer's stored values (launch and game counts, ads shown or
// removed, the A/B sample, the language, ad counters, the first-run time, milestone events).
// Counters that reach a milestone send its event once, ever.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "services/ADataManager.h"

class QZDataManager : public engine::Component {
    COMPONENT(QZDataManager)
public:
    static const std::vector<int>& InterstitialMilestones();
    static const std::vector<int>& RewardedMilestones();
    static const std::vector<int>& LevelMilestones();

    void Awake() override;

    ADataManager data() const;

    int GetPlayerLaunchCount() const;
    void IncrementPlayerLaunchCount();
    int GetPlayerGameCount() const;
    void IncrementPlayerGameCount();
    std::string GetAdvertisingId() const;
    void SetAdvertisingId(const std::string& id);
    std::string GetPlayerSample() const;
    void SetPlayerSample(const std::string& sample);
    bool HasPlayerSample() const;
    void DeletePlayerSample();
    bool GetAdsShow() const;
    void BuyAdsShow();
    nlohmann::json GetBasaltRevenue() const;
    void SetBasaltRevenue(const nlohmann::json& revenues);
    std::string GetLanguage() const;
    void SetLanguage(const std::string& lang);
    bool HasLanguage() const;
    int GetInterstitialsNb() const;
    void IncrementInterstitialsNb();
    int GetRewardedsNb() const;
    void IncrementRewardedsNb();
    void IncrementLevelPlayed(int level, bool win);
    bool GetDebugWindowOpened() const;
    void SetDebugWindowOpened(bool opened);
    int64_t GetTimestamp() const;
    // Seconds since the first run.
    int64_t GetDiffTimestamp() const;
    bool WasEventSent(const std::string& name) const;

    static int64_t NowSeconds();

private:
    void CheckMilestones(int value, const std::vector<int>& milestones, const std::string& suffix);
};
