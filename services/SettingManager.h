#pragma once
// The services layer's settings window opener. The window itself (close, restore purchases,
// privacy, language, version line) comes with the rest of the services layer; until then
// `settingsWindow` is whatever object the scene configures, shown on request.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class SettingManager : public engine::Component {
    COMPONENT(SettingManager)
public:
    engine::Ref<engine::GameObject> settingsWindow;

    void Show();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
