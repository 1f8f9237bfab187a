/*
 * Passes the component classes of the services layer to the type registry owned by the caller, and
 * keeps no state of its own.
 */
#include "services/ServiceTypes.h"

#include "engine/core/TypeRegistry.h"
#include "services/AdsManager.h"
#include "services/I18nManager.h"
#include "services/InAppManager.h"
#include "services/LangSelector.h"
#include "services/LocalizedText.h"
#include "services/QZDataManager.h"
#include "services/QZManager.h"
#include "services/SettingManager.h"
#include "services/SettingsDebugWindow.h"
#include "services/SettingsWindow.h"

// A new component of this layer needs its own line here before scene or prefab files can name it.
void RegisterServiceTypes(engine::TypeRegistry& types) {
    types.Register<QZManager>();
    types.Register<QZDataManager>();
    types.Register<I18nManager>();
    types.Register<LocalizedText>();
    types.Register<AdsManager>();
    types.Register<InAppManager>();
    types.Register<SettingManager>();
    types.Register<SettingsWindow>();
    types.Register<SettingsDebugWindow>();
    types.Register<LangSelector>();
}
