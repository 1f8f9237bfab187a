/*
 * Makes sure a settings window exists and is initialised at wake-up, then passes requests to show
 * it on to that window.
 */
#include "services/SettingManager.h"

#include "engine/core/Runtime.h"
#include "services/QZManager.h"
#include "services/SettingsWindow.h"

void SettingManager::Awake() {
    if (QZManager::instance) {
        QZManager::instance->settingManager = this;
        if (QZManager::instance->qzConfig.overrideSettingsWindow)
            runtime().log().Warning("[Toolbelt - Settings] no replacement window template given; using the default window");
    }
    // A window already assigned through the field is used as it is; Init runs in both cases.
    if (!settingsWindow) settingsWindow = &SettingsWindow::Create(gameObject());
    settingsWindow->Init();
}

void SettingManager::Show() { Show({}); }

// Each call replaces the window's onToggle, so the plain Show() also clears the handler of an
// earlier call.
void SettingManager::Show(std::function<void(const std::string&)> onToggle) {
    if (!settingsWindow) return;
    settingsWindow->onToggle = std::move(onToggle);
    settingsWindow->Show();
}

void SettingManager::Fields(engine::FieldVisitor& v) { VISIT(v, settingsWindow); }

void SettingManager::Methods(engine::MethodList& m) { m.Add("Show", static_cast<void (SettingManager::*)()>(&SettingManager::Show)); }
