#pragma once
// The services layer's settings window. Only the request to open it so far.

#include "engine/core/Component.h"

class SettingManager : public engine::Component {
    COMPONENT(SettingManager)
public:
    int showRequests = 0;

    void Show();

    void Methods(engine::MethodList& m) override;
};
