#pragma once
// AdsManager: the services layer's ads. It starts the ad mediation service, keeps one
// interstitial and one rewarded ad loaded, paces interstitials in real time (the interval, the
// first-interstitial rule, the debug overrides), pauses the game while an ad is on screen,
// shows the banner with its remove-ads button, counts shown ads and batches small revenues.
// The first interstitial request after start is never served; the remove-ads purchase ("ADSSHOW"
// = 0) stops interstitials and the banner for good, rewarded ads stay.

#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/AdMediation.h"
#include "services/QZConfig.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class AdsManager : public engine::Component {
    COMPONENT(AdsManager)
public:
    enum class BooleanOverride { NoOverride = 0, True = 1, False = 2 };

    static constexpr double kRevenueThreshold = 0.0001;
    static constexpr float kLoadRetrySeconds = 2;

    std::string DATA_PRIVACY_URL;
    engine::Ref<engine::GameObject> iInterstitial;  // covers the screen while a delayed interstitial waits
    engine::Ref<engine::Image> iBanner;             // the banner's background
    engine::Ref<engine::Button> bRemoveAds;

    float delayInterstitialOverride = -1;
    BooleanOverride rewardedResetDelayOverride = BooleanOverride::NoOverride;
    BooleanOverride useCustomFirstInterDelayOverride = BooleanOverride::NoOverride;
    float customFirstInterDelayOverride = -1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool ShowInterstitial(std::function<void()> action = {}, float delay = -1, bool ignoreDelay = false);
    bool ShowRewarded(std::function<void(bool)> action);
    bool IsInterstitialAdReady(bool ignoreDelay = false) const;
    bool IsRewardedAdReady() const;
    bool IsRewardBasedVideo() const { return IsRewardedAdReady(); }
    bool IsAdsShow() const;
    void BuyAdsShow();
    void HideBanner(bool hide);
    bool IsInterstitialOrRewardedVisible() const { return _interstitialVisible || _rewardedVisible; }
    float GetInterstitialDelay() const;
    void ResetInterstitialDelay();
    void DisplayGDPR();
    float delayInterstitial() const { return _delayInterstitial; }
    BooleanOverride bannerTransparencyOverride() const { return _bannerTransparencyOverride; }
    void SetBannerTransparencyOverride(BooleanOverride o);

    const QZConfig& config() const { return config_; }
    QZConfig& config() { return config_; }
    bool bannerShown() const;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::AdMediation* Mediation() const;
    void OnMediationInitialized();
    void SetupBanner();
    void SetupInterstitial();
    void SetupRewarded();
    void _ShowInterstitial();
    void LoadLater(engine::AdMediation::Format format);
    void OnLoadFailed(engine::AdMediation::Format format);
    void OnDisplayed(engine::AdMediation::Format format);
    void OnHidden(engine::AdMediation::Format format);
    void OnRevenue(const engine::AdMediation::Revenue& revenue);
    void Pause();
    void Resume();
    bool FirstInterstitialMode() const;
    void ApplyBannerBackground();
    void BuildOverlay();
    void Error(const std::string& line) const;

    QZConfig config_;
    bool _rewardedVisible = false;
    bool _interstitialVisible = false;
    std::function<void(bool)> _aRewarded;
    std::function<void()> _aInterstitial;
    bool _finishRewarded = false;
    float _delayInterstitial = 0;
    BooleanOverride _bannerTransparencyOverride = BooleanOverride::NoOverride;
    bool _isEnableRewarded = false;
    bool _isEnableInterstitial = false;
    bool _isEnableBanner = false;
    bool _canDisplayInterstitial = false;
    float _onDisplayTimeScale = 1;
    bool paused_ = false;
    std::map<std::string, double> _tooSmallRevenuesRR;
    // Loads waiting for their retry, in real seconds.
    float interstitialRetry_ = -1, rewardedRetry_ = -1;
    engine::Ref<engine::GameObject> overlayRoot_;
};
