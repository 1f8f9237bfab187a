#pragma once
// The connectivity probe: every second (plus the probe's own time, at most 5 s) a GET to the
// configured address; the no-internet panel shows exactly while the last probe failed. Runs in
// real time, whatever the game's time scale. With no address configured the probe reports
// offline at once, without a request.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class CheckInternetStatus : public engine::Component {
    COMPONENT(CheckInternetStatus)
public:
    static constexpr float kTimeoutSeconds = 5;
    static constexpr float kRetrySeconds = 1;
    static constexpr float kFirstDelaySeconds = 0.5f;

    engine::Ref<engine::GameObject> noInternetPanel;
    std::string url;  // empty: the services configuration's address

    void Awake() override;
    void Start() override;
    engine::Routine NoInternetStatusChecker();
    // One probe; callback(online) on the main thread.
    void CheckInternetConnection(std::function<void(bool)> callback);
    int probes() const { return probes_; }
    bool lastResult() const { return last_; }

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    std::string Address() const;
    int probes_ = 0;
    bool last_ = false;
    bool probeDone_ = false;
};
