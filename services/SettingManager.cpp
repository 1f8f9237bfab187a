#include "services/SettingManager.h"

#include "engine/core/Runtime.h"

void SettingManager::Show() {
    if (settingsWindow) settingsWindow->SetActive(true);
    else runtime().log().Warning("[Toolbelt - Settings] no settings window configured", engine::Log::Category::Services);
}

void SettingManager::Fields(engine::FieldVisitor& v) { VISIT(v, settingsWindow); }

void SettingManager::Methods(engine::MethodList& m) { METHOD(m, Show); }
