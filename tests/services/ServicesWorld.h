#pragma once
// A run of the whole services layer (entry object, data store, ads, purchases, settings) over a
// temp data directory, with a test ad service and analytics kept in memory. The clock is the
// frame time: Advance(s) runs s seconds of real time.

#include <algorithm>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/PlayerPrefs.h"
#include "services/AdsManager.h"
#include "services/InAppManager.h"
#include "services/QZBootstrap.h"
#include "services/QZDataManager.h"
#include "services/QZManager.h"
#include "tests/engine/platform/PlatformTestDir.h"
#include "tests/services/FakeAdMediation.h"

namespace servicestest {

class ServicesWorld {
public:
    static constexpr float kStep = 0.125f;  // exact in binary: times add up without drift

    platformtest::TempDir ownDir;
    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> runtime;
    FakeAdMediation* ads = nullptr;
    engine::AnalyticsLog* analytics = nullptr;

    using Before = std::function<void(engine::Runtime&, FakeAdMediation&)>;
    using Configure = std::function<void(QZConfig&)>;

    // The shipped configuration, changed by configure; before(runtime, ads) runs before the
    // services come up (stored values, other backends).
    explicit ServicesWorld(Before before = {}, Configure configure = {}, std::filesystem::path dataDir = {})
        : dir(dataDir.empty() ? ownDir.path() : dataDir) {
        engine::RuntimeOptions o;
        o.dataDirectory = dir;
        runtime = std::make_unique<engine::Runtime>(o);
        runtime->log().SetEchoLevel(engine::Log::Level::Silent);
        auto fake = std::make_unique<FakeAdMediation>();
        ads = fake.get();
        auto& services = runtime->system<engine::PlatformServices>();
        services.SetAds(std::move(fake));
        auto sink = std::make_unique<engine::AnalyticsLog>(std::filesystem::path());
        analytics = sink.get();
        services.SetAnalytics(std::move(sink));
        if (before) before(*runtime, *ads);
        QZConfig config = QZConfig::Load(QZConfig::DefaultPath(runtime->options().contentDirectory));
        if (configure) configure(config);
        QZBootstrap::Spawn(*runtime, config);
        runtime->Tick(kStep);  // first frame: launch counted, ad service ready, ads loaded
    }

    QZManager& qz() { return *QZManager::instance; }
    AdsManager& adsManager() { return *qz().adsManager; }
    InAppManager& store() { return *qz().inAppManager; }
    QZDataManager& data() { return *qz().dataManager; }
    engine::PlayerPrefs& prefs() { return runtime->system<engine::PlayerPrefs>(); }

    void Advance(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kStep) runtime->Tick(kStep);
    }
    int Events(const std::string& name) const {
        const std::string needle = "\"event\":\"" + name + "\"";
        return static_cast<int>(std::count_if(analytics->memoryLines().begin(), analytics->memoryLines().end(),
                                              [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
    }
};

}  // namespace servicestest
