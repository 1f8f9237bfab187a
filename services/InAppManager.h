#pragma once
// The services layer's in-app purchases. Only the remove-ads purchase request so far; the store
// itself comes with the services layer.

#include "engine/core/Component.h"

class InAppManager : public engine::Component {
    COMPONENT(InAppManager)
public:
    int removeAdsRequests = 0;

    void BuyProductIDAdsRemove();

    void Methods(engine::MethodList& m) override;
};
