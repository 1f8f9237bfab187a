#pragma once
// QZManager: the entry object of the services layer. One instance for the whole app run, kept
// across scene loads; the services components register themselves here when created. Reports
// game starts and ends (one game at a time), counts launches and sends milestone events.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/SceneInstance.h"
#include "services/QZConfig.h"

class AdsManager;
class I18nManager;
class InAppManager;
class QZDataManager;
class SettingManager;

class QZManager : public engine::SceneInstance<QZManager> {
    COMPONENT(QZManager)
public:

    bool HasGameStarted = false;
    QZConfig qzConfig;
    engine::Ref<AdsManager> adsManager;
    engine::Ref<I18nManager> i18nManager;
    engine::Ref<InAppManager> inAppManager;
    engine::Ref<SettingManager> settingManager;
    engine::Ref<QZDataManager> dataManager;
    int currentLevel = 0;
    bool isQuitting = false;
    bool isTestBuild = true;
    bool configGiven = false;  // qzConfig was set before creation: the file is not read  // the desktop build keeps its debug lines

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnGameStarted(int level);
    void OnGameFinished(bool levelComplete);
    void OnGameFinished(bool levelComplete, float score);
    template <class T>
    void OnGameFinished(bool levelComplete, const T& data) {
        nlohmann::json j;
        try {
            j = data;
        } catch (const std::exception&) {
            j = nullptr;
        }
        FinishGame(levelComplete, j);
    }
    bool IsFirstTimeAppLaunched() const;
    int GetPlayerLaunchCount() const;
    bool IsTestBuild() const { return isTestBuild; }

    // The analytics and attribution services (JSON lines in the data directory).
    void SendAnalytics(const std::string& event, const nlohmann::json& params = nlohmann::json::object());
    void SendAttribution(const std::string& event, const nlohmann::json& params = nlohmann::json::object());

    void Methods(engine::MethodList& m) override;

private:
    void FinishGame(bool levelComplete, const nlohmann::json& data);
};
