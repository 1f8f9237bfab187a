#pragma once
// PlatformServices: the outside services the services layer talks to, one backend of each:
// ad mediation, in-app store and analytics. The app picks the backends at start (--ads); tests
// put in their own. A service nobody installed reads as null.

#include <memory>

#include "engine/core/System.h"
#include "engine/platform/AdMediation.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/InAppStore.h"

namespace engine {

class PlatformServices final : public System {
public:
    explicit PlatformServices(Runtime& runtime) : System(runtime) {}

    AdMediation* ads() const { return ads_.get(); }
    InAppStore* store() const { return store_.get(); }
    AnalyticsSink* analytics() const { return analytics_.get(); }

    void SetAds(std::unique_ptr<AdMediation> ads) { ads_ = std::move(ads); }
    void SetStore(std::unique_ptr<InAppStore> store) { store_ = std::move(store); }
    void SetAnalytics(std::unique_ptr<AnalyticsSink> sink) { analytics_ = std::move(sink); }

    void Shutdown() override {
        // Backends may hold scene objects; drop them before the scenes go.
        ads_.reset();
        store_.reset();
    }

private:
    std::unique_ptr<AdMediation> ads_;
    std::unique_ptr<InAppStore> store_;
    std::unique_ptr<AnalyticsSink> analytics_;
};

}  // namespace engine
