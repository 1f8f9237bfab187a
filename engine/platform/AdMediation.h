#pragma once
// AdMediation: the ad mediation service the services layer talks to (interstitial, rewarded and
// banner units, revenue, consent). Every callback arrives on the main thread, from Tick() or
// from a call into the service. The game ships a local backend (an in-game sample-ad overlay);
// a network backend can sit behind the same interface.

#include <functional>
#include <string>

namespace engine {

class AdMediation {
public:
    enum class Format { Interstitial, Rewarded, Banner };

    struct Revenue {
        Format format = Format::Interstitial;
        std::string network;  // the network that served the ad
        std::string unitId;
        double amount = 0;    // in USD
    };

    struct Listener {
        std::function<void(Format)> onLoaded, onLoadFailed, onDisplayed, onDisplayFailed, onHidden, onClicked;
        std::function<void()> onRewardReceived;
        std::function<void(const Revenue&)> onRevenuePaid;
    };

    virtual ~AdMediation() = default;

    virtual std::string name() const = 0;
    // Starts the service; onInitialized runs once it is ready.
    virtual void Initialize(const std::string& userId, bool verbose, std::function<void()> onInitialized) = 0;
    virtual void SetListener(Listener listener) = 0;

    virtual void Load(Format format, const std::string& unitId) = 0;
    virtual bool IsReady(Format format) const = 0;
    // Shows the loaded ad; displayed, then hidden (or display failed) follow.
    virtual void Show(Format format) = 0;

    virtual void CreateBanner(const std::string& unitId) = 0;
    virtual void SetBannerVisible(bool visible) = 0;
    virtual bool bannerVisible() const = 0;

    virtual std::string countryCode() const = 0;
    virtual bool inGdprRegion() const = 0;
    // The consent dialog for existing users; done(error) when it closes.
    virtual void ShowConsentDialog(std::function<void(bool error)> done) = 0;

    // Advances loads and countdowns by real seconds (pauses and slow motion do not slow ads).
    virtual void Tick(float realSeconds) = 0;
};

}  // namespace engine
