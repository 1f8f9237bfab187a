/*
 * Runs the services layer's life cycle and its reporting. Awake settles the configuration and
 * makes sure an analytics sink exists, and Start counts the launch once the data component has
 * registered itself. A game is a pair of calls: OnGameStarted opens it, and the OnGameFinished
 * overloads close it through FinishGame. Events go to one shared sink under the channel names
 * analytics and attribution.
 */
#include "services/QZManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/AnalyticsLog.h"
#include "engine/platform/PlatformServices.h"
#include "services/QZDataManager.h"

void QZManager::Awake() {
    if (instance && instance.get() != this) {
        // The first entry object stays for the whole run; a later copy removes itself.
        scene().Destroy(gameObject());
        return;
    }
    SceneInstance::Awake();
    runtime().DontDestroyOnLoad(gameObject());
    if (!configGiven) {
        std::string note;
        qzConfig = QZConfig::Load(QZConfig::DefaultPath(runtime().options().contentDirectory), &note);
        if (!note.empty()) runtime().log().Debug(note);
    }
    // Outside a test build the debug switches are forced off, whatever the file or the given
    // config says.
    if (!isTestBuild) {
        qzConfig.activeLogs = 0;
        qzConfig.ABDebugLog = false;
        qzConfig.InappDebug = false;
    }
    auto& services = runtime().system<engine::PlatformServices>();
    // A sink that was set earlier is kept; the log in the data directory is only the fallback.
    if (!services.analytics())
        services.SetAnalytics(std::make_unique<engine::AnalyticsLog>(runtime().options().dataDirectory));
    runtime().log().Debug("[Toolbelt] QZManager : Initialize !");
}

void QZManager::Start() {
    if (!dataManager) return;
    dataManager->IncrementPlayerLaunchCount();
    // The attribution service is local and ready at once.
    if (dataManager->GetPlayerLaunchCount() == 20) SendAttribution("20_game_launch");
}

void QZManager::OnDestroy() {
    // A surplus copy that destroys itself is not the registered instance, so it leaves its flag
    // alone.
    if (instance.get() == this) isQuitting = true;
    SceneInstance::OnDestroy();
}

// A second start before the finish is ignored, so the level of the running game stays as it was.
void QZManager::OnGameStarted(int level) {
    if (HasGameStarted) return;
    HasGameStarted = true;
    SendAnalytics("game_start", {{"level", level}});
    if (dataManager) dataManager->IncrementPlayerGameCount();
    currentLevel = level;
}

void QZManager::OnGameFinished(bool levelComplete) { FinishGame(levelComplete, nlohmann::json::object()); }

void QZManager::OnGameFinished(bool levelComplete, float score) { FinishGame(levelComplete, {{"score", score}}); }

void QZManager::FinishGame(bool levelComplete, const nlohmann::json& data) {
    if (!HasGameStarted) return;
    std::string text = "{}";
    // Null arrives from the template overload in the header when the caller's data could not be
    // converted; the game still ends, with {} as its data.
    if (data.is_null()) {
        runtime().log().Warning("Could not generate Json from the data given at the end of level " +
                                std::to_string(currentLevel));
    } else {
        // Invalid UTF-8 is replaced, where the default handler would throw and leave the game
        // open. The result is sent as a string inside the event, not as a nested object.
        text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    HasGameStarted = false;
    SendAnalytics("game_end", {{"level", currentLevel}, {"win", levelComplete}, {"data", text}});
    if (dataManager) dataManager->IncrementLevelPlayed(currentLevel, levelComplete);
}

bool QZManager::IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }

int QZManager::GetPlayerLaunchCount() const { return dataManager ? dataManager->GetPlayerLaunchCount() : 0; }

void QZManager::SendAnalytics(const std::string& event, const nlohmann::json& params) {
    if (auto* sink = runtime().system<engine::PlatformServices>().analytics()) sink->Send("analytics", event, params);
}

void QZManager::SendAttribution(const std::string& event, const nlohmann::json& params) {
    if (!qzConfig.MmpTenjin) return;
    if (auto* sink = runtime().system<engine::PlatformServices>().analytics()) sink->Send("attribution", event, params);
}

void QZManager::Methods(engine::MethodList& m) {
    METHOD(m, OnGameStarted);
    // The cast picks one of the overloads, so a call by name reaches the form that takes only the
    // win flag.
    m.Add("OnGameFinished", static_cast<void (QZManager::*)(bool)>(&QZManager::OnGameFinished));
}
