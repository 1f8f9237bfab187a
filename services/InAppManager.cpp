#include "services/InAppManager.h"

#include "engine/core/Runtime.h"

void InAppManager::BuyProductIDAdsRemove() {
    ++removeAdsRequests;
    runtime().log().Info("[Toolbelt - Inapps] remove-ads purchase requested");
}

void InAppManager::Methods(engine::MethodList& m) {
    m.Add("BuyProductIDAdsRemove", &InAppManager::BuyProductIDAdsRemove);
}
