#include "services/SettingManager.h"

void SettingManager::Show() { ++showRequests; }

void SettingManager::Methods(engine::MethodList& m) { m.Add("Show", &SettingManager::Show); }
