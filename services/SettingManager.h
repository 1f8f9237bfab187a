#pragma once
// SettingManager: opens the services layer's settings window. The window is made when the
// manager is created and hides itself; the game's settings button calls Show().

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class SettingsWindow;

class SettingManager : public engine::Component {
    COMPONENT(SettingManager)
public:
    engine::Ref<SettingsWindow> settingsWindow;

    void Awake() override;
    void Show();
    // With the game's own handling of the sound and vibration switches ("sound", "vibration").
    void Show(std::function<void(const std::string&)> onToggle);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
