#pragma once
// SettingsDebugWindow: developer controls behind an access code (the game's publisher id,
// gameQzId, from the services configuration). Once the right code was entered ("DEBUG_OPENED")
// the controls open at once. Controls: the interstitial interval, the time scale, the mediation
// debugger and, when A/B samples are configured, the A/B choice, which clears every preference
// (the game's progress too), stores the sample and quits.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Button;
class Dropdown;
class InputField;
class Text;
}  // namespace engine

class SettingsDebugWindow : public engine::Component {
    COMPONENT(SettingsDebugWindow)
public:
    using CurrentValueSetter = std::function<std::string()>;

    engine::Ref<engine::GameObject> pwdPopup;
    engine::Ref<engine::InputField> pwdInput;
    engine::Ref<engine::Button> bPwdCancel, bPwdOk;
    engine::Ref<engine::GameObject> cheatsWindow, cheatsContent;
    engine::Ref<engine::Button> bClose, bMaxDebugger, bChooseAB;
    engine::Ref<engine::GameObject> abInputWindow;
    engine::Ref<engine::Dropdown> abDropdown;
    engine::Ref<engine::Button> bAbCancel, bAbOk;
    engine::Ref<engine::GameObject> customInputWindow;
    engine::Ref<engine::Text> customTitle;
    engine::Ref<engine::InputField> customInput;
    engine::Ref<engine::Button> bInputCancel, bInputOk;

    static SettingsDebugWindow& Create(engine::GameObject& canvas);

    void Init();
    void Show();
    void Hide();
    bool IsPasswordValid() const;
    void OnPasswordOk();
    engine::Button& AddInputCustomDebug(const std::string& buttonTitle, std::function<void(const std::string&)> onValidate,
                                        CurrentValueSetter currentValue);
    engine::Button& AddDirectCustomDebug(const std::string& buttonTitle, std::function<void()> onClick);
    void OnInputOk();
    void OnAbOk();

    void Fields(engine::FieldVisitor& v) override;

private:
    std::function<void(const std::string&)> _currentInputAction;
    int controls_ = 0;
};
