/*
 * Runs the game's ads on top of the mediation service. Awake reads the settings, builds the
 * missing overlay parts, registers the callbacks and starts the service; the formats are set up
 * once it reports back. A full-screen ad then passes through a Show call, OnDisplayed and
 * OnHidden, which resumes the game, runs the action kept with the request and loads the next ad.
 * Update drives the delay, the load retries and the service from unscaled time, so they go on
 * while Pause holds the time scale at 0. Interstitials and the banner also depend on the stored
 * flag that IsAdsShow reads.
 */
#include "services/AdsManager.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/core/Scene.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/PlatformServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenLayer.h"
#include "engine/ui/UiBuilder.h"
#include "services/I18nManager.h"
#include "services/InAppManager.h"
#include "services/LocalAdMediation.h"
#include "services/QZDataManager.h"
#include "services/QZManager.h"

using Format = engine::AdMediation::Format;

namespace {
constexpr const char* kPrefix = "[Toolbelt - Ads] ";

// These names go into analytics and also begin the keys of the stored small revenues, so changing
// one would leave amounts saved under the old key unmatched.
const char* FormatName(Format f) {
    switch (f) {
        case Format::Interstitial: return "INTER";
        case Format::Rewarded: return "REWARDED";
        case Format::Banner: return "BANNER";
    }
    // Reached only by a value outside the enum; the switch covers the three formats used here.
    return "";
}
}  // namespace

void AdsManager::Error(const std::string& line) const { runtime().log().Error(kPrefix + line); }

// Can be null until Awake has put a service in place, which is why several callers test the result
// first.
engine::AdMediation* AdsManager::Mediation() const { return runtime().system<engine::PlatformServices>().ads(); }

void AdsManager::Awake() {
    if (QZManager::instance) {
        QZManager::instance->adsManager = this;
        config_ = QZManager::instance->qzConfig;
    } else {
        // Without a QZManager the settings are read from the content folder, so the component also
        // works on its own.
        config_ = QZConfig::Load(QZConfig::DefaultPath(runtime().options().contentDirectory));
    }
    DATA_PRIVACY_URL = config_.dataPrivacyUrl;
    auto& services = runtime().system<engine::PlatformServices>();
    // A service that is already set is kept; the local one only fills an empty place.
    if (!services.ads()) services.SetAds(std::make_unique<LocalAdMediation>(runtime(), LocalAdMediation::Options{}));
    BuildOverlay();
    if (bRemoveAds)
        bRemoveAds->onClick.AddListener([self = engine::Ref<AdsManager>(this)] {
            if (!self) return;
            if (QZManager::instance && QZManager::instance->inAppManager) QZManager::instance->inAppManager->BuyProductIDAdsRemove();
        });
    // Both overlay parts start hidden: HideBanner shows the banner later, and ShowInterstitial the
    // cover.
    if (iBanner) iBanner->gameObject().SetActive(false);
    if (iInterstitial) iInterstitial->SetActive(false);

    // With all three unit ids empty the service gets no listener and is not initialized. The
    // _isEnable flags then stay false, so show requests are refused and their actions run at once.
    // One id is enough to go on, and each Setup method tests its own.
    if (config_.AndroidInterstitial.empty() && config_.AndroidRewarded.empty() && config_.AndroidBanner.empty()) {
        runtime().log().Warning("[Ads] not init");
        return;
    }
    engine::AdMediation* ads = Mediation();
    engine::AdMediation::Listener l;
    // The callbacks hold this reference and test it before use, because the service can outlive
    // the component.
    engine::Ref<AdsManager> self(this);
    // Nothing to do here: readiness is asked from the service with IsReady at the moment of a
    // request.
    l.onLoaded = [](Format) {};
    l.onLoadFailed = [self](Format f) { if (self) self->OnLoadFailed(f); };
    l.onDisplayFailed = [self](Format f) {
        // Load again at once; the request's action still runs so the game goes on.
        if (!self) return;
        self->Error(std::string("display failed: ") + FormatName(f));
        // OnHidden does the work of a normal close: it clears the visible flag, removes the cover,
        // runs the action and loads again. If OnDisplayed did not come first, the game was not
        // paused and Resume does nothing.
        if (f != Format::Banner) self->OnHidden(f);
    };
    l.onDisplayed = [self](Format f) { if (self) self->OnDisplayed(f); };
    l.onHidden = [self](Format f) { if (self) self->OnHidden(f); };
    l.onClicked = [self](Format f) {
        if (self && QZManager::instance) QZManager::instance->SendAnalytics("ad_clicked", {{"ad_format", FormatName(f)}});
    };
    // Only notes the reward. The action gets its result in OnHidden, when the ad has closed.
    l.onRewardReceived = [self] { if (self) self->_finishRewarded = true; };
    l.onRevenuePaid = [self](const engine::AdMediation::Revenue& r) { if (self) self->OnRevenue(r); };
    // Set before Initialize, so no event raised during initialization is missed.
    ads->SetListener(std::move(l));
    const bool verbose = (config_.activeLogs & QZConfig::ApplovinMax) != 0;
    runtime().log().Debug(std::string(kPrefix) + "disable_all_logs=" + (verbose ? "false" : "true"));
    // The advertising id is the user id; the local service needs none.
    const std::string userId = QZManager::instance && QZManager::instance->dataManager
                                   ? QZManager::instance->dataManager->GetAdvertisingId()
                                   : std::string();
    ads->Initialize(userId, verbose, [self] { if (self) self->OnMediationInitialized(); });
}

// Creates only the parts that are still missing. They go into the persistent scene, so they stay
// when the active scene changes.
void AdsManager::BuildOverlay() {
    if (iInterstitial && iBanner && bRemoveAds) return;  // a scene gave its own
    engine::GameObject& canvas = engine::UiBuilder::Canvas(runtime().persistentScene(), "AdsCanvas", 1900);
    // Remembered only for a canvas made here, so OnDestroy does not destroy an overlay that a
    // scene supplied.
    overlayRoot_ = &canvas;
    if (!iInterstitial) {
        engine::GameObject& cover = engine::UiBuilder::Panel(canvas, "InterstitialCover", {0, 0, 0, 0.85f});
        engine::UiBuilder::Label(cover, "Text", I18nManager::Translate("Advertising in a moment..."), 56,
                                 engine::UiBuilder::At({0.5f, 0.5f}, {900, 200}));
        cover.AddComponent<engine::ScreenLayer>().layer = 10;
        iInterstitial = &cover;
    }
    if (!iBanner) {
        engine::UiBuilder::Rect r;
        // The anchors span the full width at height 0, so a width of 0 adds nothing to the span
        // and 170 is the strip's height.
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 0};
        r.pivot = {0.5f, 0};
        r.size = {0, 170};
        iBanner = engine::UiBuilder::Panel(canvas, "BannerBackground", {0, 0, 0, 1}, r).GetComponent<engine::Image>();
        iBanner->raycastTarget = false;
    }
    if (!bRemoveAds) {
        // As a child of the banner the button disappears with it, whatever Update sets on the
        // button itself.
        engine::GameObject& parent = iBanner ? iBanner->gameObject() : canvas;
        bRemoveAds = &engine::UiBuilder::Button(parent, "BannerRemoveAds", I18nManager::Translate("NO ADS"),
                                                engine::UiBuilder::At({1, 1}, {190, 80}, {-110, 50}), {},
                                                {0.89f, 0.22f, 0.3f, 1});
    }
}

void AdsManager::Start() {
    // The remove-ads purchase turns ads off, whenever it arrives.
    if (QZManager::instance && QZManager::instance->inAppManager && !config_.InAppRemoveAds.empty()) {
        engine::Ref<AdsManager> self(this);
        QZManager::instance->inAppManager->AddListener(config_.InAppRemoveAds, [self] {
            if (self) self->BuyAdsShow();
        });
    }
}

void AdsManager::OnDestroy() {
    // An ad may still be open at this point; without this the game would stay at time scale 0.
    if (paused_) Resume();
    if (overlayRoot_) overlayRoot_->scene().Destroy(*overlayRoot_);
}

void AdsManager::OnMediationInitialized() {
    // Amounts too small to report in earlier sessions are taken up again, so they still count
    // towards the threshold. Entries that are not numbers are dropped.
    _tooSmallRevenuesRR.clear();
    if (QZManager::instance && QZManager::instance->dataManager) {
        const nlohmann::json stored = QZManager::instance->dataManager->GetBasaltRevenue();
        for (const auto& [key, value] : stored.items())
            if (value.is_number()) _tooSmallRevenuesRR[key] = value.get<double>();
    }
    if (config_.UseBanners) SetupBanner();
    // A negative interval in the settings switches interstitials off: nothing is loaded and
    // _isEnableInterstitial stays false. An interval of 0 keeps them on without a wait.
    if (GetInterstitialDelay() >= 0) SetupInterstitial();
    SetupRewarded();
}

void AdsManager::SetupBanner() {
    if (config_.AndroidBanner.empty()) return;
    _isEnableBanner = true;
    Mediation()->CreateBanner(config_.AndroidBanner);
    // Also applies the purchase flag, so displayBannerOnStart cannot bring the banner back for a
    // player who removed ads.
    HideBanner(!config_.displayBannerOnStart);
}

void AdsManager::SetupInterstitial() {
    if (config_.AndroidInterstitial.empty()) return;
    _isEnableInterstitial = true;
    _delayInterstitial = GetInterstitialDelay();
    Mediation()->Load(Format::Interstitial, config_.AndroidInterstitial);
}

void AdsManager::SetupRewarded() {
    if (config_.AndroidRewarded.empty()) return;
    _isEnableRewarded = true;
    Mediation()->Load(Format::Rewarded, config_.AndroidRewarded);
}

void AdsManager::Update() {
    // Unscaled, because the scaled delta is 0 while an ad pauses the game.
    const float real = time().unscaledDeltaTime();
    if (bRemoveAds)
        bRemoveAds->gameObject().SetActive(config_.InAppRemoveAdsCanRemoveInBanner && !config_.InAppRemoveAds.empty() &&
                                           IsAdsShow());
    if (_delayInterstitial > 0) _delayInterstitial -= real;
    // A negative value means that no retry is waiting. OnLoadFailed sets 2 seconds; with frames of
    // 0.5 the value goes 1.5, 1, 0.5, 0 and then -0.5, where Load is called once and the timer is
    // idle again.
    auto retry = [&](float& left, Format f, const std::string& unit) {
        if (left < 0) return;
        left -= real;
        if (left < 0) Mediation()->Load(f, unit);
    };
    retry(interstitialRetry_, Format::Interstitial, config_.AndroidInterstitial);
    retry(rewardedRetry_, Format::Rewarded, config_.AndroidRewarded);
    if (engine::AdMediation* ads = Mediation()) ads->Tick(real);
}

// Starts the countdown that Update runs, rather than loading at once, so a missing connection does
// not cause a request every frame. Banners get no retry from here.
void AdsManager::OnLoadFailed(Format f) {
    if (f == Format::Interstitial) interstitialRetry_ = kLoadRetrySeconds;
    if (f == Format::Rewarded) rewardedRetry_ = kLoadRetrySeconds;
}

// True on the first launch until an interstitial has been counted, provided the custom delay is
// switched on by the settings or the override and a usable delay exists. An override of 0 is
// usable, a configured delay of 0 is not. Without stored player data the regular interval applies.
bool AdsManager::FirstInterstitialMode() const {
    if (!QZManager::instance || !QZManager::instance->dataManager) return false;
    const QZDataManager& data = *QZManager::instance->dataManager;
    return data.GetPlayerLaunchCount() == 1 && data.GetInterstitialsNb() == 0 &&
           (config_.useCustomFirstInterDelay || useCustomFirstInterDelayOverride == BooleanOverride::True) &&
           (config_.firstInterstitialDelay > 0 || customFirstInterDelayOverride >= 0);
}

// An override of 0 or more wins over the settings; -1 leaves them in force. With a first delay of
// 30 and an interval of 60, the first launch starts with 30 seconds. Once OnDisplayed has counted
// that ad, OnHidden sets 60.
float AdsManager::GetInterstitialDelay() const {
    if (FirstInterstitialMode())
        return customFirstInterDelayOverride >= 0 ? customFirstInterDelayOverride : config_.firstInterstitialDelay;
    return delayInterstitialOverride >= 0 ? delayInterstitialOverride : config_.InterstitialInterval;
}

void AdsManager::ResetInterstitialDelay() { _delayInterstitial = GetInterstitialDelay(); }

// ignoreDelay skips only the timer; the purchase flag, the setup and a loaded ad are still
// required. _canDisplayInterstitial starts false and is set by the first refused request.
bool AdsManager::IsInterstitialAdReady(bool ignoreDelay) const {
    return _canDisplayInterstitial && IsAdsShow() && _isEnableInterstitial && (_delayInterstitial <= 0 || ignoreDelay) &&
           Mediation() && Mediation()->IsReady(Format::Interstitial);
}

bool AdsManager::IsRewardedAdReady() const {
    return _isEnableRewarded && Mediation() && Mediation()->IsReady(Format::Rewarded);
}

// Returns true if an ad will be shown, and then the action waits for OnHidden. Otherwise the
// action runs before the return, so callers can put the next game step in it either way.
bool AdsManager::ShowInterstitial(std::function<void()> action, float delay, bool ignoreDelay) {
    if (IsInterstitialAdReady(ignoreDelay) && !IsInterstitialOrRewardedVisible()) {
        // The default of -1 shows the ad at once without the cover, 0 shows both at once, and 3
        // puts the cover up and opens the ad after 3 seconds.
        if (iInterstitial) iInterstitial->SetActive(delay >= 0);
        _aInterstitial = std::move(action);
        if (delay <= 0) _ShowInterstitial();
        else Invoke("_ShowInterstitial", delay);
        return true;
    }
    // Opens the gate for later requests, whatever the reason for this refusal.
    _canDisplayInterstitial = true;
    if (action) action();
    return false;
}

void AdsManager::_ShowInterstitial() {
    // Marked visible now, so a second request while the ad opens is not served too.
    _interstitialVisible = true;
    Mediation()->Show(Format::Interstitial);
}

bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    _aRewarded = std::move(action);
    if (IsRewardedAdReady() && !IsInterstitialOrRewardedVisible()) {
        // Cleared for each ad, so a reward from an earlier one cannot count for this one.
        _finishRewarded = false;
        _rewardedVisible = true;
        Mediation()->Show(Format::Rewarded);
        return true;
    }
    // The member is emptied before the call, so an action that itself asks for another ad can
    // store a new one.
    auto a = std::move(_aRewarded);
    _aRewarded = {};
    if (a) a(false);
    return false;
}

void AdsManager::OnDisplayed(Format f) {
    if (f == Format::Banner) return;
    // Banners have returned above: they neither stop the game nor count as shown ads.
    Pause();
    QZDataManager* data = QZManager::instance ? QZManager::instance->dataManager.get() : nullptr;
    if (f == Format::Interstitial) {
        _interstitialVisible = true;
        if (QZManager::instance) QZManager::instance->SendAnalytics("ad_displayed", {{"ad_format", "INTER"}});
        if (data) data->IncrementInterstitialsNb();
    } else {
        _rewardedVisible = true;
        if (QZManager::instance) QZManager::instance->SendAnalytics("ad_displayed", {{"ad_format", "REWARDED"}});
        if (data) data->IncrementRewardedsNb();
    }
}

// Reached when an ad closes and also when it fails to display. The flag is cleared and the game
// resumed before the action runs, so the action sees normal time and may request another ad.
void AdsManager::OnHidden(Format f) {
    if (f == Format::Interstitial) {
        _interstitialVisible = false;
        Resume();
        if (iInterstitial) iInterstitial->SetActive(false);
        auto action = std::move(_aInterstitial);
        _aInterstitial = {};
        // An exception from the game's action is logged here; otherwise it would skip the new
        // delay and the next load, and pass into the service.
        try {
            if (action) action();
        } catch (const std::exception& e) {
            Error(std::string("Error during interstitial end callback: ") + e.what());
        }
        _delayInterstitial = GetInterstitialDelay();
    } else if (f == Format::Rewarded) {
        _rewardedVisible = false;
        Resume();
        auto action = std::move(_aRewarded);
        _aRewarded = {};
        try {
            if (action) action(_finishRewarded);
        } catch (const std::exception& e) {
            Error(std::string("Error during rewarded end callback: ") + e.what());
        }
        // During the first-interstitial phase a rewarded ad leaves the running delay alone.
        if (!FirstInterstitialMode()) {
            // The override decides when it is set. With the setting on, only False prevents the
            // reset; with it off, only True causes one.
            const bool reset = config_.rewardedResetDelay ? rewardedResetDelayOverride != BooleanOverride::False
                                                          : rewardedResetDelayOverride == BooleanOverride::True;
            if (reset) ResetInterstitialDelay();
        }
    }
    // The next ad loads while the game goes on.
    if (f == Format::Interstitial && _isEnableInterstitial) Mediation()->Load(f, config_.AndroidInterstitial);
    if (f == Format::Rewarded && _isEnableRewarded) Mediation()->Load(f, config_.AndroidRewarded);
}

void AdsManager::Pause() {
    // The paused_ test protects the saved scale: a second pass would store 0, and Resume would
    // then leave the game frozen.
    if (!config_.PauseGameDuringAd || paused_) return;
    paused_ = true;
    _onDisplayTimeScale = time().timeScale();
    time().SetTimeScale(0);
}

void AdsManager::Resume() {
    if (!paused_) return;
    paused_ = false;
    time().SetTimeScale(_onDisplayTimeScale);
}

// Each payment is sent as ad_revenue, while ad_impression waits until the sum for one format,
// network and country reaches 0.0001. Two payments of 0.00006 give an example: the first is kept,
// the second makes 0.00012, which is sent as one value, and the entry is erased.
void AdsManager::OnRevenue(const engine::AdMediation::Revenue& r) {
    if (QZManager::instance)
        QZManager::instance->SendAnalytics("ad_revenue", {{"ad_format", FormatName(r.format)}, {"network", r.network},
                                                          {"ad_unit", r.unitId}, {"revenue", r.amount}});
    const std::string key = std::string(FormatName(r.format)) + r.network + Mediation()->countryCode();
    double amount = r.amount;
    if (auto it = _tooSmallRevenuesRR.find(key); it != _tooSmallRevenuesRR.end()) amount += it->second;
    if (amount < kRevenueThreshold) {
        _tooSmallRevenuesRR[key] = amount;
    } else {
        _tooSmallRevenuesRR.erase(key);
        if (QZManager::instance)
            QZManager::instance->SendAnalytics("ad_impression", {{"ad_platform", Mediation()->name()},
                                                                 {"ad_source", r.network},
                                                                 {"ad_unit_name", r.unitId},
                                                                 {"ad_format", FormatName(r.format)},
                                                                 {"value", amount},
                                                                 {"currency", "USD"}});
    }
    // The whole map is written after every payment, so amounts below the threshold survive a
    // restart and sent ones do not return.
    if (QZManager::instance && QZManager::instance->dataManager) {
        nlohmann::json stored = nlohmann::json::object();
        for (const auto& [k, v] : _tooSmallRevenuesRR) stored[k] = v;
        QZManager::instance->dataManager->SetBasaltRevenue(stored);
    }
}

// A missing entry counts as 1, so ads are on until BuyAdsShow stores 0.
bool AdsManager::IsAdsShow() const {
    return ADataManager(runtime().system<engine::PlayerPrefs>()).GetInt("ADSSHOW", 1) == 1;
}

void AdsManager::BuyAdsShow() {
    // Stored first, because HideBanner and the readiness test read this flag.
    ADataManager(runtime().system<engine::PlayerPrefs>()).SetInt("ADSSHOW", 0);
    runtime().log().Info(std::string(kPrefix) + "ads removed");
    // HideBanner only logs a warning when no banner was set up, so the background is then hidden
    // directly.
    if (_isEnableBanner) HideBanner(true);
    else if (iBanner) iBanner->gameObject().SetActive(false);
    if (bRemoveAds) bRemoveAds->gameObject().SetActive(false);
}

void AdsManager::HideBanner(bool hide) {
    if (!_isEnableBanner) {
        runtime().log().Warning("[Ads] not init");
        return;
    }
    // The purchase outranks the caller: after it, HideBanner(false) still hides the banner.
    const bool show = IsAdsShow() && !hide;
    Mediation()->SetBannerVisible(show);
    if (iBanner) iBanner->gameObject().SetActive(show);
    ApplyBannerBackground();
}

bool AdsManager::bannerShown() const { return _isEnableBanner && Mediation() && Mediation()->bannerVisible(); }

void AdsManager::SetBannerTransparencyOverride(BooleanOverride o) {
    _bannerTransparencyOverride = o;
    ApplyBannerBackground();
}

// The override wins over the setting, and without one the setting decides. The single value c
// fills colour and alpha alike, giving either opaque white or full transparency.
void AdsManager::ApplyBannerBackground() {
    if (!iBanner) return;
    const float c = config_.TransparentBannerBackground ? (_bannerTransparencyOverride == BooleanOverride::False ? 1.0f : 0.0f)
                                                        : (_bannerTransparencyOverride == BooleanOverride::True ? 0.0f : 1.0f);
    iBanner->color = {c, c, c, c};
}

// Inside the GDPR region the service's consent dialog is shown, with the privacy page as the
// fallback on an error. Elsewhere, or without a service, the page opens directly.
void AdsManager::DisplayGDPR() {
    engine::AdMediation* ads = Mediation();
    auto openPolicy = [this] {
        if (!DATA_PRIVACY_URL.empty()) runtime().system<engine::LinkOpener>().OpenURL(DATA_PRIVACY_URL);
        else runtime().log().Warning(std::string(kPrefix) + "no privacy page configured");
    };
    if (!ads || !ads->inGdprRegion()) {
        openPolicy();
        return;
    }
    engine::Ref<AdsManager> self(this);
    ads->ShowConsentDialog([self, openPolicy](bool error) {
        // openPolicy uses this, so it may run only while self is still alive.
        if (self && error) openPolicy();
    });
}

void AdsManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, DATA_PRIVACY_URL);
    VISIT(v, iInterstitial);
    VISIT(v, iBanner);
    VISIT(v, bRemoveAds);
    VISIT(v, delayInterstitialOverride);
    VISIT(v, customFirstInterDelayOverride);
}

// Lists the methods that can be called by name. _ShowInterstitial must stay, since
// ShowInterstitial passes that name to Invoke for a delayed ad.
void AdsManager::Methods(engine::MethodList& m) {
    METHOD(m, BuyAdsShow);
    METHOD(m, _ShowInterstitial);
    METHOD(m, DisplayGDPR);
    METHOD(m, ResetInterstitialDelay);
}
