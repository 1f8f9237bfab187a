/*
 * Builds the services object tree in the persistent scene, or returns the existing root when
 * QZManager::instance is already set; a config passed to such a later call is ignored. QZManager
 * is added first because the other components look it up through its instance as they wake.
 */
#include "services/QZBootstrap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "services/AdsManager.h"
#include "services/I18nManager.h"
#include "services/InAppManager.h"
#include "services/QZDataManager.h"
#include "services/QZManager.h"
#include "services/SettingManager.h"

engine::GameObject& QZBootstrap::Spawn(engine::Runtime& runtime, std::optional<QZConfig> config) {
    if (QZManager::instance) return QZManager::instance->gameObject();
    engine::Scene& scene = runtime.persistentScene();
    engine::GameObject& root = scene.CreateGameObject("QZManager");
    root.SetActive(false);  // every component is in place before the first wakes
    auto& qz = root.AddComponent<QZManager>();
    // This has to be in place before the root is activated: QZManager::Awake tests configGiven to
    // decide whether it loads the file and overwrites qzConfig.
    if (config) {
        qz.qzConfig = std::move(*config);
        qz.configGiven = true;
    }
    root.AddComponent<QZDataManager>();
    root.AddComponent<I18nManager>();
    scene.CreateGameObject("InAppManager", &root.transform()).AddComponent<InAppManager>();
    scene.CreateGameObject("AdsManager", &root.transform()).AddComponent<AdsManager>();
    scene.CreateGameObject("SettingManager", &root.transform()).AddComponent<SettingManager>();
    // Woken in this order: each component finds the ones it needs registered already.
    root.SetActive(true);
    return root;
}
