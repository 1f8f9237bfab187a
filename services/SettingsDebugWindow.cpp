/*
 * Builds and drives a debug overlay with four panels: an access code prompt, a list of controls,
 * an A/B sample chooser and a shared value entry. Create lays out the panels and leaves the window
 * hidden; Init then adds the value controls and fills the sample list. Show opens the prompt or
 * the controls, depending on a stored flag that a correct code sets. A value control places its
 * action in _currentInputAction and opens the entry panel, and OnInputOk runs that action on the
 * typed text.
 */
#include "services/SettingsDebugWindow.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "services/AdsManager.h"
#include "services/QZDataManager.h"
#include "services/QZManager.h"

using engine::UiBuilder;

namespace {

const engine::Color kBox{0.1f, 0.1f, 0.14f, 1};
const engine::Color kGrey{0.4f, 0.4f, 0.45f, 1};

// to_string writes six decimals, so there is always a point to stop the trimming: 20 goes from
// 20.000000 to "20." and then "20", 0.5 becomes "0.5", and 100 keeps its own zeros.
std::string Number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// A whole text as a number; anything else throws.
float ParseNumber(const std::string& text) {
    // stof stops at the first character it cannot use, so "12abc" would pass as 12; comparing the
    // 2 characters used with the length of 5 rejects it. Empty text and values out of range make
    // stof itself throw.
    std::size_t used = 0;
    const float v = std::stof(text, &used);
    if (used != text.size()) throw std::invalid_argument("not a number: " + text);
    return v;
}

}  // namespace

// The returned window belongs to a new panel under the canvas. Its sample list stays unfilled and
// the value controls are absent until Init runs.
SettingsDebugWindow& SettingsDebugWindow::Create(engine::GameObject& canvas) {
    engine::GameObject& root = UiBuilder::Panel(canvas, "DebugWindow", {0, 0, 0, 0.8f});
    auto& w = root.AddComponent<SettingsDebugWindow>();
    // The callbacks below hold this Ref and test it before use, so they do not depend on the
    // window still existing when they run.
    engine::Ref<SettingsDebugWindow> self(w);
    auto hide = [self] { if (self) self->Hide(); };

    engine::GameObject& pwd = UiBuilder::Panel(root, "AccessCode", kBox, UiBuilder::At({0.5f, 0.5f}, {820, 560}), "roundedRect");
    w.pwdPopup = &pwd;
    UiBuilder::Label(pwd, "Title", "ACCESS CODE", 60, UiBuilder::At({0.5f, 1}, {700, 110}, {0, -90}));
    w.pwdInput = &UiBuilder::Input(pwd, "CodeInput", UiBuilder::At({0.5f, 0.5f}, {640, 110}, {0, 20}));
    // Typing sets the text back to black after OnPasswordOk has turned it red for a wrong code.
    w.pwdInput->onValueChanged.AddListener([self](const std::string&) {
        if (self && self->pwdInput && self->pwdInput->textComponent) self->pwdInput->textComponent->color = {0, 0, 0, 1};
    });
    w.bPwdCancel = &UiBuilder::Button(pwd, "CodeCancel", "Cancel", UiBuilder::At({0.5f, 0}, {300, 110}, {-170, 100}), hide, kGrey);
    w.bPwdOk = &UiBuilder::Button(pwd, "CodeOk", "OK", UiBuilder::At({0.5f, 0}, {300, 110}, {170, 100}),
                                  [self] { if (self) self->OnPasswordOk(); });

    engine::GameObject& cheats = UiBuilder::Panel(root, "Cheats", kBox, UiBuilder::At({0.5f, 0.5f}, {880, 1300}), "roundedRect");
    w.cheatsWindow = &cheats;
    UiBuilder::Label(cheats, "Title", "DEBUG", 64, UiBuilder::At({0.5f, 1}, {600, 110}, {0, -90}), {1, 0.85f, 0.2f, 1});
    w.bClose = &UiBuilder::Button(cheats, "DebugClose", "X", UiBuilder::At({1, 1}, {110, 110}, {-80, -80}), hide,
                                  {0.5f, 0.2f, 0.3f, 1});
    engine::GameObject& content = cheats.scene().CreateGameObject("Content", &cheats.transform());
    content.AddComponent<engine::RectTransform>().Stretch();
    // Must be set before the first AddDirectCustomDebug call, which otherwise puts its button on
    // the window's root object and not in the controls panel.
    w.cheatsContent = &content;
    w.bMaxDebugger = &w.AddDirectCustomDebug("Mediation debugger", [self] {
        if (self) self->runtime().log().Info("[Toolbelt - Ads] the local ad service has no mediation debugger");
    });
    // Opens the chooser on top of the controls, which stay active. Init decides whether this
    // button can be pressed.
    w.bChooseAB = &w.AddDirectCustomDebug("Choose A/B sample", [self] {
        if (self && self->abInputWindow) self->abInputWindow->SetActive(true);
    });

    engine::GameObject& ab = UiBuilder::Panel(root, "AbChoice", kBox, UiBuilder::At({0.5f, 0.5f}, {820, 600}), "roundedRect");
    w.abInputWindow = &ab;
    UiBuilder::Label(ab, "Title", "A/B SAMPLE", 56, UiBuilder::At({0.5f, 1}, {700, 110}, {0, -90}));
    engine::GameObject& dd = UiBuilder::Panel(ab, "Samples", engine::Color::White(), UiBuilder::At({0.5f, 0.5f}, {640, 110}, {0, 30}),
                                              "roundedRect");
    w.abDropdown = &dd.AddComponent<engine::Dropdown>();
    w.bAbCancel = &UiBuilder::Button(ab, "AbCancel", "Cancel", UiBuilder::At({0.5f, 0}, {300, 110}, {-170, 100}),
                                     [self] { if (self && self->abInputWindow) self->abInputWindow->SetActive(false); }, kGrey);
    w.bAbOk = &UiBuilder::Button(ab, "AbOk", "OK", UiBuilder::At({0.5f, 0}, {300, 110}, {170, 100}),
                                 [self] { if (self) self->OnAbOk(); });

    engine::GameObject& input = UiBuilder::Panel(root, "ValueInput", kBox, UiBuilder::At({0.5f, 0.5f}, {820, 600}), "roundedRect");
    w.customInputWindow = &input;
    w.customTitle = &UiBuilder::Label(input, "Title", "", 50, UiBuilder::At({0.5f, 1}, {740, 110}, {0, -90}));
    w.customInput = &UiBuilder::Input(input, "Value", UiBuilder::At({0.5f, 0.5f}, {640, 110}, {0, 30}));
    w.bInputCancel = &UiBuilder::Button(input, "ValueCancel", "Cancel", UiBuilder::At({0.5f, 0}, {300, 110}, {-170, 100}),
                                        [self] { if (self && self->customInputWindow) self->customInputWindow->SetActive(false); },
                                        kGrey);
    w.bInputOk = &UiBuilder::Button(input, "ValueOk", "OK", UiBuilder::At({0.5f, 0}, {300, 110}, {170, 100}),
                                    [self] { if (self) self->OnInputOk(); });
    root.SetActive(false);
    return w;
}

// Meant to run once for a window: each call adds another pair of value controls below the existing
// ones, while the sample list is rebuilt from the start.
void SettingsDebugWindow::Init() {
    engine::Ref<SettingsDebugWindow> self(this);
    // The ads manager is looked up at each use and not captured, so one that registers after Init
    // is still found, and a missing one is handled as null.
    auto ads = [] { return QZManager::instance ? QZManager::instance->adsManager.get() : nullptr; };
    AddInputCustomDebug(
        "Change Interstitial Delay",
        [ads](const std::string& text) {
            // Parsing comes first, so bad text is reported even when there is no ads manager to
            // receive the value.
            const float v = ParseNumber(text);
            if (AdsManager* a = ads()) a->delayInterstitialOverride = v;
        },
        [ads] {
            AdsManager* a = ads();
            if (!a) return std::string();
            // A negative override means none is set, and the configured interval is shown instead:
            // with an override of -1 and the default configuration the field starts at 20, with an
            // override of 5 it starts at 5.
            return Number(a->delayInterstitialOverride >= 0 ? a->delayInterstitialOverride : a->config().InterstitialInterval);
        });
    AddInputCustomDebug(
        "Change Timescale", [self](const std::string& text) { if (self) self->time().SetTimeScale(ParseNumber(text)); },
        [self] { return self ? Number(self->time().timeScale()) : std::string(); });
    const std::vector<std::string> samples = QZManager::instance ? QZManager::instance->qzConfig.ABSamples : std::vector<std::string>{};
    if (abDropdown) {
        // The control entry is always present, so the button's state below has to be judged by the
        // configured samples and not by the dropdown's options.
        abDropdown->options = {"control"};
        abDropdown->AddOptions(samples);
    }
    if (bChooseAB) bChooseAB->interactable = !samples.empty();
}

// The stored flag decides between the prompt and the controls, so exactly one of them is shown,
// and a code accepted in an earlier run is not asked for again. Both smaller panels are closed,
// since one may have been open when the window was last hidden.
void SettingsDebugWindow::Show() {
    gameObject().SetActive(true);
    const bool granted = QZManager::instance && QZManager::instance->dataManager &&
                         QZManager::instance->dataManager->GetDebugWindowOpened();
    if (pwdPopup) pwdPopup->SetActive(!granted);
    if (cheatsWindow) cheatsWindow->SetActive(granted);
    if (abInputWindow) abInputWindow->SetActive(false);
    if (customInputWindow) customInputWindow->SetActive(false);
}

void SettingsDebugWindow::Hide() { gameObject().SetActive(false); }

// The typed text must equal gameQzId exactly, including case and spaces.
bool SettingsDebugWindow::IsPasswordValid() const {
    if (!pwdInput || !QZManager::instance) return false;
    const std::string& code = QZManager::instance->qzConfig.gameQzId;
    // No configured id, no access: an empty code must not open the controls.
    return !code.empty() && pwdInput->text == code;
}

// A wrong code only colours the text and leaves the prompt open. A correct one is remembered
// through the data manager before the panels are swapped; without a data manager the controls open
// for this time only.
void SettingsDebugWindow::OnPasswordOk() {
    if (!IsPasswordValid()) {
        if (pwdInput && pwdInput->textComponent) pwdInput->textComponent->color = {0.85f, 0.1f, 0.1f, 1};
        return;
    }
    if (QZManager::instance && QZManager::instance->dataManager) QZManager::instance->dataManager->SetDebugWindowOpened(true);
    if (pwdPopup) pwdPopup->SetActive(false);
    if (cheatsWindow) cheatsWindow->SetActive(true);
}

// All value controls share one entry panel. The button's click handler fills it with this
// control's title, action and current value, so the value shown is the one at the moment of the
// press. Without a currentValue function the field starts empty.
engine::Button& SettingsDebugWindow::AddInputCustomDebug(const std::string& buttonTitle,
                                                         std::function<void(const std::string&)> onValidate,
                                                         CurrentValueSetter currentValue) {
    engine::Ref<SettingsDebugWindow> self(this);
    return AddDirectCustomDebug(buttonTitle, [self, buttonTitle, onValidate, currentValue] {
        if (!self || !self->customInputWindow) return;
        // Replaces the action of the control pressed before, so OK always applies to the control
        // whose title is on the panel.
        self->_currentInputAction = onValidate;
        if (self->customTitle) self->customTitle->text = buttonTitle;
        if (self->customInput) self->customInput->SetTextWithoutNotify(currentValue ? currentValue() : "");
        self->customInputWindow->SetActive(true);
    });
}

engine::Button& SettingsDebugWindow::AddDirectCustomDebug(const std::string& buttonTitle, std::function<void()> onClick) {
    // Rows are 150 units apart, counted down from the top edge. With controls_ at 0 the button
    // sits at -240, at 1 it sits at -390, at 2 at -540. The increment happens here, so the name on
    // the next lines counts from one: the button at -240 is Debug1.
    const float y = -240.0f - 150.0f * static_cast<float>(controls_++);
    engine::GameObject& parent = cheatsContent ? *cheatsContent : gameObject();
    return UiBuilder::Button(parent, "Debug" + std::to_string(controls_), buttonTitle, UiBuilder::At({0.5f, 1}, {720, 120}, {0, y}),
                             std::move(onClick));
}

void SettingsDebugWindow::OnInputOk() {
    if (!customInput) return;
    try {
        if (_currentInputAction) _currentInputAction(customInput->text);
    } catch (const std::exception& e) {
        // A value that is not a number changes nothing.
        runtime().log().Error(std::string("[Toolbelt - Debug] ") + e.what());
        // Leaving early keeps the panel open with the typed text, so the player can correct it.
        return;
    }
    if (customInputWindow) customInputWindow->SetActive(false);
}

// Switching samples starts the player over: the preferences are cleared, the chosen sample is
// stored and the app is asked to quit.
void SettingsDebugWindow::OnAbOk() {
    if (!abDropdown || abDropdown->options.empty() || !QZManager::instance || !QZManager::instance->dataManager) return;
    const std::string sample = abDropdown->options[static_cast<std::size_t>(abDropdown->value)];
    QZDataManager& data = *QZManager::instance->dataManager;
    // The order matters: the sample is itself a preference, so it has to be written after the
    // clearing, and the save has to come before the quit request for the choice to reach the next
    // run.
    data.data().DeleteAll(true);
    data.SetPlayerSample(sample);
    data.data().ForceSave();
    runtime().log().Info("[Toolbelt - AB] sample " + sample + " chosen; preferences cleared, quitting");
    runtime().input().RequestQuit();
}

// Covers the panels, the content holder and the code field; the buttons, the dropdown and the
// value field are not visited.
void SettingsDebugWindow::Fields(engine::FieldVisitor& v) {
    VISIT(v, pwdPopup);
    VISIT(v, pwdInput);
    VISIT(v, cheatsWindow);
    VISIT(v, cheatsContent);
    VISIT(v, abInputWindow);
    VISIT(v, customInputWindow);
}
