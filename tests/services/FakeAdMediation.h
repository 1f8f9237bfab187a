#pragma once
// An ad service for tests that answers at once: loads fill (or not) immediately, a shown ad
// stays on screen until Finish(), or finishes at once with finishAtOnce.

#include <string>
#include <vector>

#include "engine/platform/AdMediation.h"

namespace servicestest {

class FakeAdMediation final : public engine::AdMediation {
public:
    bool fill = true;
    bool failDisplay = false;
    bool finishAtOnce = false;  // a shown ad completes (rewarded: with its reward) inside Show()
    bool gdpr = false;
    std::vector<double> revenues;  // paid per impression, in turn; none once used up
    int shows = 0, loads = 0;
    bool visible = false;
    Format visibleFormat = Format::Interstitial;
    bool banner = false;
    Listener l;

    std::string name() const override { return "FakeAds"; }
    // Ready at the first tick, as a real service answers later.
    void Initialize(const std::string&, bool, std::function<void()> done) override { pendingInit = std::move(done); }
    void SetListener(Listener listener) override { l = std::move(listener); }
    void Load(Format f, const std::string&) override {
        ++loads;
        if (f == Format::Banner) return;
        if (!fill) {
            if (l.onLoadFailed) l.onLoadFailed(f);
            return;
        }
        (f == Format::Rewarded ? rewardedReady : interstitialReady) = true;
        if (l.onLoaded) l.onLoaded(f);
    }
    bool IsReady(Format f) const override { return f == Format::Rewarded ? rewardedReady : interstitialReady; }
    void Show(Format f) override {
        bool& ready = f == Format::Rewarded ? rewardedReady : interstitialReady;
        if (!ready || failDisplay) {
            ready = false;
            if (l.onDisplayFailed) l.onDisplayFailed(f);
            return;
        }
        ready = false;
        ++shows;
        visible = true;
        visibleFormat = f;
        if (l.onDisplayed) l.onDisplayed(f);
        if (!revenues.empty()) {
            const double r = revenues.front();
            revenues.erase(revenues.begin());
            if (l.onRevenuePaid) l.onRevenuePaid({f, "FakeNetwork", "unit", r});
        }
        if (finishAtOnce) Finish(true);
    }
    // Closes the ad on screen; a rewarded ad earns its reward when watched.
    void Finish(bool watched) {
        if (!visible) return;
        visible = false;
        if (watched && visibleFormat == Format::Rewarded && l.onRewardReceived) l.onRewardReceived();
        if (l.onHidden) l.onHidden(visibleFormat);
    }
    void CreateBanner(const std::string&) override {}
    void SetBannerVisible(bool v) override { banner = v; }
    bool bannerVisible() const override { return banner; }
    std::string countryCode() const override { return "FR"; }
    bool inGdprRegion() const override { return gdpr; }
    void ShowConsentDialog(std::function<void(bool)> done) override {
        if (done) done(consentError);
    }
    void Tick(float) override {
        if (!pendingInit) return;
        auto init = std::move(pendingInit);
        pendingInit = {};
        init();
    }

    bool consentError = false;
    std::function<void()> pendingInit;
    bool interstitialReady = false, rewardedReady = false;
};

}  // namespace servicestest
