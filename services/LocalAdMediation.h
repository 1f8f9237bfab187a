#pragma once
// LocalAdMediation: the ad service of a desktop or test run. Ads are an in-game overlay clearly
// marked as a sample ad, with a countdown in real time and a close button. A rewarded ad earns
// its reward only once the countdown has run out; closing it earlier reports no reward. Loads
// take loadSeconds; the banner is a strip at the bottom of the screen.
//
// Modes (--ads): Local serves sample ads; NoFill never has an ad to give (every load fails);
// Fail loads ads whose display always fails. With autoClose (autoplay) an ad closes itself
// when its countdown ends.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/AdMediation.h"

namespace engine {
class Runtime;
class Text;
}  // namespace engine

class LocalAdMediation final : public engine::AdMediation {
public:
    enum class Mode { Local, NoFill, Fail };
    static constexpr int kSystemLayer = 10;  // above every game screen
    struct Options {
        Mode mode = Mode::Local;
        float loadSeconds = 0.5f;
        float adSeconds = 5;        // the countdown
        bool autoClose = false;
        double revenuePerAd = 0.0002;  // sample revenue in USD, reported per impression
        bool gdprRegion = false;
    };

    LocalAdMediation(engine::Runtime& runtime, Options options);
    ~LocalAdMediation() override;

    std::string name() const override { return "LocalSampleAds"; }
    void Initialize(const std::string& userId, bool verbose, std::function<void()> onInitialized) override;
    void SetListener(Listener listener) override { listener_ = std::move(listener); }
    void Load(Format format, const std::string& unitId) override;
    bool IsReady(Format format) const override;
    void Show(Format format) override;
    void CreateBanner(const std::string& unitId) override;
    void SetBannerVisible(bool visible) override;
    bool bannerVisible() const override { return bannerVisible_; }
    std::string countryCode() const override { return "ZZ"; }
    bool inGdprRegion() const override { return options_.gdprRegion; }
    void ShowConsentDialog(std::function<void(bool error)> done) override;
    void Tick(float realSeconds) override;

    // The ad on screen: the close button, as the player taps it.
    void Close();
    bool showing() const { return showing_; }
    float secondsLeft() const { return left_; }
    Options& options() { return options_; }
    engine::GameObject* overlay() const { return overlay_.get(); }

private:
    struct Slot {
        std::string unit;
        bool loading = false;
        bool loaded = false;
        float loadLeft = 0;
    };
    Slot& SlotFor(Format f) { return f == Format::Rewarded ? rewarded_ : interstitial_; }
    const Slot& SlotFor(Format f) const { return f == Format::Rewarded ? rewarded_ : interstitial_; }
    void BuildOverlay();
    void UpdateTexts();
    void Notify(const std::function<void(Format)>& f, Format format) const {
        if (f) f(format);
    }

    engine::Runtime& runtime_;
    Options options_;
    Listener listener_;
    Slot interstitial_, rewarded_;
    std::string bannerUnit_;
    bool bannerVisible_ = false;
    bool showing_ = false;
    Format showingFormat_ = Format::Interstitial;
    float left_ = 0;
    bool rewardGiven_ = false;
    std::function<void()> pendingInit_;
    engine::Ref<engine::GameObject> overlay_, banner_;
    engine::Ref<engine::Text> title_, countdown_, closeLabel_;
};
