/*
 * Probes the connection in an endless loop and switches the no-internet panel to match each
 * answer. Awake makes sure a panel exists before Start launches the loop. Each turn clears
 * probeDone_, sends one probe and waits until the callback has stored last_ and raised the flag,
 * so the loop never has two probes of its own in flight.
 */
#include "game/presentation/CheckInternetStatus.h"

#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/HttpClient.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiBuilder.h"
#include "services/I18nManager.h"
#include "services/QZManager.h"

using engine::UiBuilder;

void CheckInternetStatus::Awake() {
    // An assigned panel is used as it is; the strip is built only when there is none.
    if (noInternetPanel) return;
    engine::GameObject& canvas = UiBuilder::Canvas(scene(), "NoInternetCanvas", 1300);
    canvas.transform().SetParent(&transform(), false);
    UiBuilder::Rect r = UiBuilder::At({0.5f, 1}, {900, 110}, {0, -230});
    engine::GameObject& strip = UiBuilder::Panel(canvas, "NoInternet", {0.75f, 0.15f, 0.2f, 0.92f}, r, "roundedRect");
    strip.GetComponent<engine::Image>()->raycastTarget = false;  // play goes on under it
    UiBuilder::Label(strip, "Text", I18nManager::Translate("No internet connection"), 44, UiBuilder::Fill());
    noInternetPanel = &canvas;
    // Hidden until the first probe answers: last_ starts out false, which does not yet mean
    // offline.
    canvas.SetActive(false);
}

void CheckInternetStatus::Start() { StartCoroutine(NoInternetStatusChecker()); }

// The component's own url wins over the configured one; the result is empty when neither is
// available.
std::string CheckInternetStatus::Address() const {
    if (!url.empty()) return url;
    return QZManager::instance ? QZManager::instance->qzConfig.connectivityUrl : std::string();
}

void CheckInternetStatus::CheckInternetConnection(std::function<void(bool)> callback) {
    ++probes_;
    const std::string address = Address();
    if (address.empty()) {
        // This path runs the callback before the function returns, so a caller must set up its
        // state first. The loop clears probeDone_ before calling for that reason; clearing it
        // afterwards would wipe out the answer and leave the wait hanging.
        if (callback) callback(false);
        return;
    }
    runtime().system<engine::HttpClient>().Get(address, kTimeoutSeconds,
                                               [callback](const engine::HttpClient::Response& r) {
                                                   if (callback) callback(r.ok());
                                               });
}

engine::Routine CheckInternetStatus::NoInternetStatusChecker() {
    runtime().log().Info("No internet module activated");
    co_await engine::WaitForSecondsRealtime(kFirstDelaySeconds);
    for (;;) {
        // The answer lands in members: locals of a loop that awaits are best kept out of routines.
        probeDone_ = false;
        // The answer may arrive after this component is gone, so the callback holds a Ref and
        // tests it before writing members.
        engine::Ref<CheckInternetStatus> self(this);
        CheckInternetConnection([self](bool online) {
            if (!self) return;
            self->last_ = online;
            self->probeDone_ = true;
        });
        co_await engine::WaitUntil([this] { return probeDone_; });
        runtime().log().Info(std::string("Internet Connected: ") + (last_ ? "True" : "False"));
        if (noInternetPanel) noInternetPanel->SetActive(!last_);
        co_await engine::WaitForSecondsRealtime(kRetrySeconds);
    }
}

void CheckInternetStatus::Fields(engine::FieldVisitor& v) {
    VISIT(v, noInternetPanel);
    VISIT(v, url);
}

void CheckInternetStatus::Methods(engine::MethodList& m) { METHOD(m, NoInternetStatusChecker); }
