/*
 * Builds the settings window in code and keeps its widgets in step with the stored preferences.
 * Create makes the object tree and leaves it inactive; Init then needs that tree, and reads
 * QZManager to fill in the languages and the version line; Show refreshes what may have changed
 * while the window was closed. Clicks come back through lambdas that hold a Ref to the window. The
 * switches keep no state of their own: Toggle changes a preference, or lets onToggle do it, and
 * RefreshSwitches reads the preferences back.
 */
#include "services/SettingsWindow.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScreenLayer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "services/AdsManager.h"
#include "services/I18nManager.h"
#include "services/InAppManager.h"
#include "services/LangSelector.h"
#include "services/QZDataManager.h"
#include "services/QZManager.h"
#include "services/SettingsDebugWindow.h"

using engine::UiBuilder;

namespace {

// Row gives kOn to every button it makes. RefreshSwitches later recolours just the three switches,
// so the privacy and restore buttons stay in this colour.
const engine::Color kOn{0.2f, 0.72f, 0.38f, 1};
const engine::Color kOff{0.38f, 0.36f, 0.44f, 1};

// Returns the button, not the panel around it, so a caller that wants to hide the whole row must
// go through the button's parent, as Init does for Restore. y is the offset from the parent's top
// edge: rows are 130 high and set 150 apart (-260, -410, -560), which leaves a gap of 20.
engine::Button& Row(engine::GameObject& parent, const std::string& name, const std::string& label, float y,
                    std::function<void()> onClick, const std::string& value = "") {
    engine::GameObject& row = UiBuilder::Panel(parent, name + "Row", {1, 1, 1, 0.06f},
                                               UiBuilder::At({0.5f, 1}, {800, 130}, {0, y}), "roundedRect");
    UiBuilder::Label(row, "Label", label, 46, UiBuilder::At({0, 0.5f}, {480, 110}, {270, 0}), engine::Color::White(),
                     engine::TextAnchor::MiddleLeft);
    return UiBuilder::Button(row, name, value, UiBuilder::At({1, 0.5f}, {250, 100}, {-145, 0}), std::move(onClick), kOn);
}

}  // namespace

// The version line and the language name are still empty when this returns; Init fills them.
SettingsWindow& SettingsWindow::Create(engine::GameObject& parent) {
    engine::GameObject& root = parent.scene().CreateGameObject("SettingsWindow", &parent.transform());
    auto& w = root.AddComponent<SettingsWindow>();
    // The canvas goes under root, so switching root off hides everything. The backdrop must stay a
    // direct child of the canvas, because Init finds the canvas as the backdrop's parent.
    engine::GameObject& canvas = UiBuilder::Canvas(parent.scene(), "SettingsCanvas", 1500);
    canvas.transform().SetParent(&root.transform(), false);
    canvas.AddComponent<engine::ScreenLayer>().layer = 10;  // system overlays sit above every screen
    // The callbacks capture this Ref by value and test it at each click, instead of keeping the
    // local reference w.
    engine::Ref<SettingsWindow> self(w);
    auto call = [self](void (SettingsWindow::*m)()) {
        return [self, m] { if (self) (self.get()->*m)(); };
    };
    // The lambda stores the bare pointer, so what must outlive the button; the string literals
    // passed below do.
    auto toggle = [self](const char* what) {
        return [self, what] { if (self) self->Toggle(what); };
    };
    // The backdrop fills the canvas and is itself a button, so a tap outside the box closes the
    // window.
    w.bCloseBlackBG = &UiBuilder::Button(canvas, "BlackBG", "", UiBuilder::Fill(), call(&SettingsWindow::Hide),
                                         {0, 0, 0, 0.65f}, "");
    w.bCloseBlackBG->transition = engine::Selectable::Transition::None;
    engine::GameObject& box = UiBuilder::Panel(canvas, "Window", {0.14f, 0.11f, 0.22f, 1},
                                               UiBuilder::At({0.5f, 0.5f}, {920, 1380}), "roundedRect");
    UiBuilder::Label(box, "Title", "SETTINGS", 76, UiBuilder::At({0.5f, 1}, {700, 130}, {0, -100}), {1, 0.85f, 0.2f, 1});
    w.bClose = &UiBuilder::Button(box, "SettingsClose", "X", UiBuilder::At({1, 1}, {110, 110}, {-80, -80}),
                                  call(&SettingsWindow::Hide), {0.5f, 0.2f, 0.3f, 1});

    // One parent for all the rows lets ShowLanguages swap them for the language list in a single
    // call. It stretches over the box, so the row offsets count from the top of the box.
    engine::GameObject& buttons = box.scene().CreateGameObject("Buttons", &box.transform());
    buttons.AddComponent<engine::RectTransform>().Stretch();
    w.buttonsParent = &buttons;
    // "sound" is the name Toggle expects, not the preference key, which is kSoundKey ("volume").
    // The captions given here last until Show calls RefreshSwitches.
    w.bSound = &Row(buttons, "Sound", "Sound", -260, toggle("sound"), "ON");
    w.bVibration = &Row(buttons, "Vibration", "Vibration", -410, toggle("vibration"), "ON");
    w.bReduceMotion = &Row(buttons, "ReduceMotion", "Reduce motion", -560, toggle("reduceMotion"), "OFF");

    // Built without Row because its button is wider and carries a flag and a name; -710 keeps the
    // 150 step after -560.
    engine::GameObject& langRow = UiBuilder::Panel(buttons, "LanguageRow", {1, 1, 1, 0.06f},
                                                   UiBuilder::At({0.5f, 1}, {800, 130}, {0, -710}), "roundedRect");
    w.panelBts = &langRow;
    UiBuilder::Label(langRow, "Label", "Language", 46, UiBuilder::At({0, 0.5f}, {380, 110}, {220, 0}),
                     engine::Color::White(), engine::TextAnchor::MiddleLeft);
    w.bLang = &UiBuilder::Button(langRow, "Language", "", UiBuilder::At({1, 0.5f}, {360, 100}, {-200, 0}),
                                 [self] { if (self) self->ShowLanguages(true); }, {0.25f, 0.22f, 0.35f, 1});
    w.iLang = UiBuilder::Panel(w.bLang->gameObject(), "Flag", engine::Color::White(),
                               UiBuilder::At({0, 0.5f}, {96, 64}, {70, 0})).GetComponent<engine::Image>();
    // The flag lies on top of the button and must not take the pointer hit from it.
    w.iLang->raycastTarget = false;
    w.tLang = &UiBuilder::Label(w.bLang->gameObject(), "Name", "", 38, UiBuilder::At({1, 0.5f}, {220, 90}, {-125, 0}));

    // The managers are looked up at the tap, so the window can be built before they exist; a tap
    // without them does nothing.
    w.bDataPrivacy = &Row(buttons, "Privacy", "Data privacy", -860,
                          [self] {
                              if (self && QZManager::instance && QZManager::instance->adsManager)
                                  QZManager::instance->adsManager->DisplayGDPR();
                          },
                          "OPEN");
    w.bRestorePurchase = &Row(buttons, "Restore", "Restore purchases", -1010,
                              [self] {
                                  if (self && QZManager::instance && QZManager::instance->inAppManager)
                                      QZManager::instance->inAppManager->RestorePurchases();
                              },
                              "RESTORE");

    engine::GameObject& langs = UiBuilder::Panel(box, "Languages", {0.1f, 0.08f, 0.16f, 1},
                                                 UiBuilder::At({0.5f, 0.5f}, {800, 900}, {0, -40}), "roundedRect");
    w.langsContent = &langs;

    // The button's fill has alpha 0: it is just the tap area, and tVersion on it is what the
    // player sees.
    w.bVersion = &UiBuilder::Button(box, "Version", "", UiBuilder::At({0.5f, 0}, {700, 80}, {0, 70}),
                                    call(&SettingsWindow::OnVersionTap), {0, 0, 0, 0}, "");
    w.tVersion = &UiBuilder::Label(w.bVersion->gameObject(), "Text", "", 34, UiBuilder::Fill(), {0.7f, 0.7f, 0.8f, 1});

    w.debugWindow = &SettingsDebugWindow::Create(canvas);
    root.SetActive(false);
    return w;
}

// Call after Create, once QZManager has its managers, since the languages and version are read
// here and not again in Show. It ends with the window hidden.
void SettingsWindow::Init() {
    // Without a backdrop the canvas is looked for on the window's own object.
    engine::GameObject& canvasObject = bCloseBlackBG ? bCloseBlackBG->transform().parent()->gameObject() : gameObject();
    // Landscape screens fit the width, portrait ones the height.
    if (auto* canvas = canvasObject.GetComponent<engine::Canvas>())
        canvas->matchWidthOrHeight = runtime().screen().width > runtime().screen().height ? 0.69f : 0.0f;

    I18nManager* i18n = QZManager::instance ? QZManager::instance->i18nManager.get() : nullptr;
    // With no manager or a single language there is nothing to choose, so the language row is
    // hidden.
    const bool severalLanguages = i18n && i18n->languages().size() >= 2;
    if (bLang) bLang->gameObject().SetActive(severalLanguages);
    if (panelBts) panelBts->SetActive(severalLanguages);
    // The empty() test keeps a second Init from adding the selectors twice. They are placed at
    // -90, -240, -390 and so on.
    if (severalLanguages && langsContent && langSelectors.empty()) {
        float y = -90;
        for (const auto& lang : i18n->languages()) {
            engine::Ref<SettingsWindow> self(this);
            LangSelector& s = LangSelector::Create(*langsContent, lang.code, y);
            // The selector must have changed the current language before it calls this, because
            // RefreshLanguage reads it from I18nManager.
            s.Init(lang.code, [self] {
                if (!self) return;
                self->RefreshLanguage();
                self->ShowLanguages(false);
            });
            langSelectors.push_back(&s);
            y -= 150;
        }
    }
    RefreshLanguage();
    // Hides the whole row, label included. It is the lowest row, so no hole is left between the
    // others.
    if (bRestorePurchase) bRestorePurchase->transform().parent()->gameObject().SetActive(false);

    // Without a QZManager the line starts "v1.0.0  sdk"; a player sample, if there is one, follows
    // in brackets.
    std::string version = "v";
    version += QZManager::instance ? QZManager::instance->qzConfig.appVersion : "1.0.0";
    version += "  sdk";
    version += QZConfig::VERSION;
    if (QZManager::instance && QZManager::instance->dataManager && QZManager::instance->dataManager->HasPlayerSample())
        version += " (" + QZManager::instance->dataManager->GetPlayerSample() + ")";
    if (tVersion) tVersion->text = version;
    if (debugWindow) debugWindow->Init();
    gameObject().SetActive(false);
}

// Goes back to the rows even if the window was closed while the language list was open.
void SettingsWindow::Show() {
    gameObject().SetActive(true);
    ShowLanguages(false);
    RefreshSwitches();
    RefreshLanguage();
}

void SettingsWindow::Hide() { gameObject().SetActive(false); }

bool SettingsWindow::shown() const { return gameObject().activeSelf(); }

// Shows either the rows or the language list, never both.
void SettingsWindow::ShowLanguages(bool on) {
    if (buttonsParent) buttonsParent->SetActive(!on);
    if (langsContent) langsContent->SetActive(on);
}

// Taps at 5.0 s and 5.2 s open the debug window, taps at 5.0 s and 5.4 s do not. The starting
// value of -10 keeps the very first tap from counting as a second one.
void SettingsWindow::OnVersionTap() {
    const float now = static_cast<float>(time().realtimeSinceStartup());
    if (now - _versionLastClick < kDoubleTapSeconds && debugWindow) debugWindow->Show();
    _versionLastClick = now;
}

void SettingsWindow::Toggle(const std::string& setting) {
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    // Reduce motion is handled here even when onToggle is set. For the other settings onToggle
    // replaces the branches below, so it must store the preference itself or the switch will not
    // move.
    if (setting != kReduceMotionKey && onToggle) {
        onToggle(setting);
    } else if (setting == "sound") {
        // A missing key counts as on, so the first tap stores 0. Only 0 and 1 are written, and
        // RefreshSwitches shows 1 alone as on.
        prefs.SetInt(kSoundKey, prefs.GetInt(kSoundKey, 1) == 0 ? 1 : 0);
    } else if (setting == "vibration") {
        // on is the new state: a stored 1 gives false, which stores 0 and turns Haptics off in the
        // same step.
        const bool on = prefs.GetInt(kVibrationKey, 1) == 0;
        prefs.SetInt(kVibrationKey, on ? 1 : 0);
        runtime().system<engine::Haptics>().SetEnabled(on);
    } else if (setting == kReduceMotionKey) {
        // The default is 0 here, so the first tap stores 1.
        prefs.SetInt(kReduceMotionKey, prefs.GetInt(kReduceMotionKey, 0) == 0 ? 1 : 0);
    }
    RefreshSwitches();
}

void SettingsWindow::RefreshSwitches() {
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    // A missing button, image or label is skipped, so a window with fewer widgets still refreshes
    // the rest.
    auto show = [](const engine::Ref<engine::Button>& b, bool on) {
        if (!b) return;
        if (auto* image = b->gameObject().GetComponent<engine::Image>()) image->color = on ? kOn : kOff;
        if (auto* label = engine::UiBuilder::LabelOf(*b)) label->text = I18nManager::Translate(on ? "ON" : "OFF");
    };
    // These defaults must match the ones in Toggle, or an unset switch would show one state and
    // toggle from the other.
    show(bSound, prefs.GetInt(kSoundKey, 1) == 1);
    show(bVibration, prefs.GetInt(kVibrationKey, 1) == 1);
    show(bReduceMotion, prefs.GetInt(kReduceMotionKey, 0) == 1);
}

void SettingsWindow::RefreshLanguage() {
    I18nManager* i18n = QZManager::instance ? QZManager::instance->i18nManager.get() : nullptr;
    if (!i18n) return;
    const auto* lang = i18n->Find(i18n->currentLanguage());
    // An unknown current language leaves the previous flag and name in place.
    if (!lang) return;
    if (iLang) iLang->sprite = lang->flag;
    if (tLang) tLang->text = lang->name;
}

// The switches, the flag, the language name, the selectors and the debug window are not visited;
// Create and Init set them.
void SettingsWindow::Fields(engine::FieldVisitor& v) {
    VISIT(v, bClose);
    VISIT(v, bCloseBlackBG);
    VISIT(v, bRestorePurchase);
    VISIT(v, bDataPrivacy);
    VISIT(v, bLang);
    VISIT(v, bVersion);
    VISIT(v, buttonsParent);
    VISIT(v, panelBts);
    VISIT(v, langsContent);
    VISIT(v, tVersion);
}

void SettingsWindow::Methods(engine::MethodList& m) {
    METHOD(m, Show);
    METHOD(m, Hide);
    METHOD(m, OnVersionTap);
}
