#pragma once
// SettingsWindow: the settings window: sound, vibration and reduce-motion switches, the
// language choice (when there are two languages or more), data privacy, restore purchases
// (hidden, as on stores that restore by themselves), close, and the version line. Two taps on
// the version line within 0.3 s (real time) open the debug window.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class LangSelector;
class SettingsDebugWindow;

class SettingsWindow : public engine::Component {
    COMPONENT(SettingsWindow)
public:
    static constexpr float kDoubleTapSeconds = 0.3f;
    // The preference keys of the switches; "reduceMotion" 1 turns camera shake off.
    static constexpr const char* kSoundKey = "volume";
    static constexpr const char* kVibrationKey = "vibration";
    static constexpr const char* kReduceMotionKey = "reduceMotion";

    engine::Ref<engine::Button> bClose, bCloseBlackBG, bRestorePurchase, bDataPrivacy, bLang, bVersion;
    engine::Ref<engine::Button> bSound, bVibration, bReduceMotion;
    engine::Ref<engine::GameObject> buttonsParent, panelBts, langsContent;
    std::vector<engine::Ref<LangSelector>> langSelectors;
    engine::Ref<engine::Image> iLang;
    engine::Ref<engine::Text> tLang, tVersion;
    engine::Ref<SettingsDebugWindow> debugWindow;
    float _versionLastClick = -10;

    // The game's handling of "sound" and "vibration"; without it the switches set the
    // preference themselves.
    std::function<void(const std::string&)> onToggle;

    // Makes the default window under parent (hidden).
    static SettingsWindow& Create(engine::GameObject& parent);

    void Init();
    void Show();
    void Hide();
    bool shown() const;
    void OnVersionTap();
    void Toggle(const std::string& setting);
    void RefreshSwitches();
    void RefreshLanguage();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void ShowLanguages(bool on);
};
