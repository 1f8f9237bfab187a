#pragma once
// The rating panel offered after a won level. Only the offer so far.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class RateusManager : public engine::Component {
    COMPONENT(RateusManager)
public:
    engine::Ref<engine::GameObject> rateusPanel;

    void ActiveRateusPanel(int levelNumber);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
