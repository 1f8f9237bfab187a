/*
 * Simulates an ad service with timers and an overlay. Load starts a wait in the slot of its
 * format, Tick counts it down and reports the result, and Show uses up the loaded ad and starts
 * the countdown that Tick continues. Interstitial and rewarded ads have separate slots but share
 * one overlay, so one ad shows at a time. Nothing advances without Tick.
 */
#include "services/LocalAdMediation.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenLayer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "services/I18nManager.h"

using engine::UiBuilder;

LocalAdMediation::LocalAdMediation(engine::Runtime& runtime, Options options) : runtime_(runtime), options_(options) {}

LocalAdMediation::~LocalAdMediation() = default;

void LocalAdMediation::Initialize(const std::string& /*userId*/, bool verbose, std::function<void()> onInitialized) {
    if (verbose) runtime_.log().Debug("[LocalSampleAds] initialized");
    // Ready at the next tick, as a real service answers later.
    pendingInit_ = std::move(onInitialized);
}

// Banners have no slot and are handled by CreateBanner. Loading a format that is already loaded
// just updates its unit id; calling again during a load starts the wait afresh.
void LocalAdMediation::Load(Format format, const std::string& unitId) {
    if (format == Format::Banner) return;
    Slot& s = SlotFor(format);
    s.unit = unitId;
    if (s.loaded) return;
    s.loading = true;
    s.loadLeft = options_.loadSeconds;
}

bool LocalAdMediation::IsReady(Format format) const { return format != Format::Banner && SlotFor(format).loaded; }

void LocalAdMediation::Show(Format format) {
    if (format == Format::Banner) return;
    Slot& s = SlotFor(format);
    // A failed Show also uses up the loaded ad, so the format must be loaded again before the next
    // try. This includes a Show while another ad is on screen.
    if (!s.loaded || showing_ || options_.mode == Mode::Fail) {
        s.loaded = false;
        Notify(listener_.onDisplayFailed, format);
        return;
    }
    s.loaded = false;
    showing_ = true;
    showingFormat_ = format;
    left_ = options_.adSeconds;
    rewardGiven_ = false;
    BuildOverlay();
    overlay_->SetActive(true);
    UpdateTexts();
    Notify(listener_.onDisplayed, format);
    // Revenue is reported when the ad appears, whether or not it is watched to the end; an amount
    // of 0 turns the report off.
    if (listener_.onRevenuePaid && options_.revenuePerAd > 0)
        listener_.onRevenuePaid({format, "LocalSampleNetwork", s.unit, options_.revenuePerAd});
}

void LocalAdMediation::Close() {
    if (!showing_) return;
    // Cleared before onHidden is called, so the listener may show the next ad right away and a
    // second Close does nothing.
    showing_ = false;
    if (overlay_) overlay_->SetActive(false);
    Notify(listener_.onHidden, showingFormat_);
}

void LocalAdMediation::Tick(float realSeconds) {
    if (pendingInit_) {
        // Taken out before the call, so it runs once and may itself call Initialize again.
        auto init = std::move(pendingInit_);
        pendingInit_ = {};
        init();
    }
    for (Format f : {Format::Interstitial, Format::Rewarded}) {
        Slot& s = SlotFor(f);
        if (!s.loading) continue;
        // With loadSeconds 0.5 and ticks of 0.2 s, 0.3 and then 0.1 remain, and the third tick
        // finishes the load.
        s.loadLeft -= realSeconds;
        if (s.loadLeft > 0) continue;
        // The slot is updated before the listener hears of it, so onLoadFailed may call Load again
        // and onLoaded may call Show at once.
        s.loading = false;
        if (options_.mode == Mode::NoFill) {
            Notify(listener_.onLoadFailed, f);
        } else {
            s.loaded = true;
            Notify(listener_.onLoaded, f);
        }
    }
    if (!showing_) return;
    left_ -= realSeconds;
    // rewardGiven_ lets the end of the countdown count once, although ticks go on while the ad
    // stays open. The reward comes before the automatic Close below, so onRewardReceived precedes
    // onHidden.
    if (left_ <= 0 && !rewardGiven_) {
        rewardGiven_ = true;
        if (showingFormat_ == Format::Rewarded && listener_.onRewardReceived) listener_.onRewardReceived();
    }
    UpdateTexts();
    if (left_ <= 0 && options_.autoClose) Close();
}

void LocalAdMediation::UpdateTexts() {
    if (!countdown_) return;
    const bool rewarded = showingFormat_ == Format::Rewarded;
    // Rounded up, so 4.2 s left reads 5 and the text shows 1 until the time has really run out.
    const std::string seconds = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, left_))));
    if (left_ > 0)
        countdown_->text = I18nManager::Translate(rewarded ? "Reward in {0} s" : "Ad ends in {0} s", {seconds});
    else
        countdown_->text = I18nManager::Translate(rewarded ? "Reward earned!" : "You can close the ad");
    // Only a rewarded ad with time left offers "Skip", as closing it then forfeits the reward.
    if (closeLabel_) closeLabel_->text = I18nManager::Translate(left_ > 0 && rewarded ? "Skip" : "Close");
    if (title_) title_->text = I18nManager::Translate("SAMPLE AD");
}

// Built hidden on the first Show and reused afterwards. The title and countdown start empty
// because UpdateTexts fills them.
void LocalAdMediation::BuildOverlay() {
    if (overlay_) return;
    engine::GameObject& canvas = UiBuilder::Canvas(runtime_.persistentScene(), "SampleAdOverlay", 2000);
    overlay_ = &canvas;
    canvas.AddComponent<engine::ScreenLayer>().layer = kSystemLayer;
    engine::GameObject& dim = UiBuilder::Panel(canvas, "Background", {0.04f, 0.03f, 0.08f, 0.96f});
    title_ = &UiBuilder::Label(dim, "Title", "", 88, UiBuilder::At({0.5f, 1}, {1000, 140}, {0, -260}),
                               {1, 0.85f, 0.2f, 1});
    UiBuilder::Label(dim, "Notice", I18nManager::Translate("This is a sample ad from the local test ad service."), 40,
                     UiBuilder::At({0.5f, 1}, {960, 120}, {0, -380}), {0.85f, 0.85f, 0.9f, 1});
    engine::GameObject& creative = UiBuilder::Panel(dim, "Creative", {0.55f, 0.12f, 0.65f, 1},
                                                    UiBuilder::At({0.5f, 0.5f}, {860, 860}, {0, 40}), "roundedRect");
    UiBuilder::Label(creative, "Headline", "VOODORIA 3D", 96, UiBuilder::At({0.5f, 0.5f}, {800, 160}, {0, 170}));
    UiBuilder::Label(creative, "Line", I18nManager::Translate("Your ad could be here."), 52,
                     UiBuilder::At({0.5f, 0.5f}, {800, 140}, {0, -40}), {1, 1, 1, 0.9f});
    countdown_ = &UiBuilder::Label(dim, "Countdown", "", 56, UiBuilder::At({0.5f, 0}, {1000, 120}, {0, 330}));
    engine::Button& close = UiBuilder::Button(dim, "AdClose", "Close", UiBuilder::At({1, 1}, {240, 110}, {-160, -110}),
                                              [this] { Close(); }, {0.3f, 0.3f, 0.35f, 1});
    closeLabel_ = UiBuilder::LabelOf(close);
    canvas.SetActive(false);
}

void LocalAdMediation::CreateBanner(const std::string& unitId) {
    bannerUnit_ = unitId;
    // A repeated call changes the unit id but keeps the existing strip and its visibility.
    if (banner_) return;
    engine::GameObject& canvas = UiBuilder::Canvas(runtime_.persistentScene(), "SampleBanner", 1950);
    UiBuilder::Rect r;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 0};
    r.pivot = {0.5f, 0};
    r.size = {-40, 150};
    r.position = {0, 10};
    engine::GameObject& strip = UiBuilder::Panel(canvas, "Banner", {0.98f, 0.8f, 0.2f, 1}, r, "roundedRect");
    UiBuilder::Label(strip, "Text", I18nManager::Translate("SAMPLE BANNER AD"), 48, UiBuilder::Fill(), {0.1f, 0.05f, 0.1f, 1});
    banner_ = &canvas;
    canvas.SetActive(false);
}

void LocalAdMediation::SetBannerVisible(bool visible) {
    // A request made before CreateBanner is not remembered: the banner stays hidden until this is
    // called again.
    bannerVisible_ = visible && banner_;
    if (banner_) banner_->SetActive(bannerVisible_);
}

void LocalAdMediation::ShowConsentDialog(std::function<void(bool error)> done) {
    // The local service asks no consent: nothing is collected.
    if (done) done(false);
}
