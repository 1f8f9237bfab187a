#include "services/ServiceTypes.h"

#include "engine/core/TypeRegistry.h"
#include "services/AdsManager.h"
#include "services/InAppManager.h"
#include "services/QZManager.h"
#include "services/SettingManager.h"

void RegisterServiceTypes(engine::TypeRegistry& types) {
    types.Register<QZManager>();
    types.Register<AdsManager>();
    types.Register<InAppManager>();
    types.Register<SettingManager>();
}
