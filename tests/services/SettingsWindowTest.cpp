/*
 * Drives the settings window, its debug window and the translated texts the way a player would, by
 * pressing buttons, typing and choosing, then checks what arrived in the preferences, the data
 * store, the ads manager or the runtime. Window and Debug find the windows through w.qz(), which
 * reads the static QZManager::instance and not the world it is called on. Two worlds must
 * therefore not be alive at once, and tests that need a second one end the first one's scope
 * before building it.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "services/I18nManager.h"
#include "services/LangSelector.h"
#include "services/SettingManager.h"
#include "services/SettingsDebugWindow.h"
#include "services/SettingsWindow.h"
#include "tests/services/ServicesWorld.h"

using servicestest::ServicesWorld;

namespace {

SettingsWindow& Window(ServicesWorld& w) { return *w.qz().settingManager->settingsWindow; }
SettingsDebugWindow& Debug(ServicesWorld& w) { return *Window(w).debugWindow; }

// Returns the first match in hierarchy order, or null. The tests here dereference the result at
// once, so the name has to exist under the given root.
engine::Button* ButtonNamed(engine::GameObject& root, const std::string& name) {
    for (auto* b : root.GetComponentsInChildren<engine::Button>(true))
        if (b->gameObject().name() == name) return b;
    return nullptr;
}

}  // namespace

TEST(SettingsWindow, TwoVersionTapsWithinAThirdOfASecondOpenTheDebugWindow) {
    // Both gaps are whole frames of 0.125 s, two and three of them, so Advance runs exactly that
    // long and the taps land on either side of the limit.
    for (float gap : {0.25f, 0.375f}) {
        SCOPED_TRACE(gap);
        // A new world for each gap, so neither a pending tap nor an open debug window carries over
        // from the round before.
        ServicesWorld w;
        w.qz().settingManager->Show();
        EXPECT_TRUE(Window(w).shown());
        Window(w).OnVersionTap();
        w.Advance(gap);
        Window(w).OnVersionTap();
        EXPECT_EQ(Debug(w).gameObject().activeSelf(), gap < SettingsWindow::kDoubleTapSeconds);
    }
}

TEST(SettingsWindow, SwitchesAndTheVersionLine) {
    ServicesWorld w;
    SettingsWindow& win = Window(w);
    win.Show();
    EXPECT_EQ(win.tVersion->text, std::string("v1.0.0  sdk") + QZConfig::VERSION);
    win.bReduceMotion->Press();
    // The fallback differs from the expected value here and in the volume check below, so a key
    // that was never written fails the test.
    EXPECT_EQ(w.prefs().GetInt(SettingsWindow::kReduceMotionKey, 0), 1);
    win.bSound->Press();
    EXPECT_EQ(w.prefs().GetInt("volume", 1), 0);
    std::vector<std::string> asked;
    // The second Show passes a handler while the window is already open; from here on the
    // vibration press is reported to it by name.
    w.qz().settingManager->Show([&](const std::string& s) { asked.push_back(s); });
    win.bVibration->Press();
    EXPECT_EQ(asked, std::vector<std::string>{"vibration"}) << "the game handles it when it asks to";
    // Checked before the window closes, because activeInHierarchy also turns false when a parent
    // is switched off.
    EXPECT_FALSE(win.bRestorePurchase->gameObject().activeInHierarchy());
    win.bCloseBlackBG->Press();
    EXPECT_FALSE(win.shown());
}

TEST(SettingsWindow, TheLanguageChoiceTranslatesAndIsStored) {
    // Declared outside the block so that the directory outlives the first world and the second one
    // can read what was stored there.
    platformtest::TempDir dir;
    {
        ServicesWorld w({}, {}, dir.path());
        SettingsWindow& win = Window(w);
        win.Show();
        ASSERT_TRUE(win.bLang->gameObject().activeSelf()) << "two languages: the language button shows";
        // Fatal on a mismatch, since selector 1 is indexed below.
        ASSERT_EQ(win.langSelectors.size(), 2u);
        win.bLang->Press();
        EXPECT_TRUE(win.langsContent->activeSelf());
        win.langSelectors[1]->Choose();
        EXPECT_FALSE(win.langsContent->activeSelf());
        EXPECT_EQ(w.data().GetLanguage(), "FR");
        EXPECT_EQ(I18nManager::Translate("SETTINGS"), "RÉGLAGES");
        EXPECT_EQ(I18nManager::Translate("LEVEL {0}", {"4"}), "NIVEAU 4");
        // A key without a translation falls back to itself, and its placeholders are still filled
        // in.
        EXPECT_EQ(I18nManager::Translate("no such text {0}", {"x"}), "no such text x");
        bool titled = false;
        for (auto* t : win.gameObject().GetComponentsInChildren<engine::Text>(true)) titled |= t->text == "RÉGLAGES";
        EXPECT_TRUE(titled) << "the open window follows the language";
        EXPECT_EQ(win.tLang->text, "Français");
    }
    ServicesWorld again({}, {}, dir.path());
    EXPECT_EQ(again.qz().i18nManager->currentLanguage(), "FR");
}

TEST(SettingsDebugWindow, TheAccessCodeIsTheConfiguredGameId) {
    ServicesWorld w;
    SettingsDebugWindow& d = Debug(w);
    d.Show();
    EXPECT_TRUE(d.pwdPopup->activeSelf());
    EXPECT_FALSE(d.cheatsWindow->activeSelf());
    d.pwdInput->AppendText("wrong");
    d.OnPasswordOk();
    EXPECT_FALSE(d.cheatsWindow->activeSelf());
    EXPECT_GT(d.pwdInput->textComponent->color.r, 0.5f) << "a wrong code turns red";
    // Emptied without a change event, so the colour reset checked below comes from the typing that
    // follows, and the code is not appended to "wrong".
    d.pwdInput->SetTextWithoutNotify("");
    d.pwdInput->AppendText(w.qz().qzConfig.gameQzId);
    EXPECT_EQ(d.pwdInput->textComponent->color.r, 0) << "typing turns it black again";
    d.OnPasswordOk();
    EXPECT_TRUE(d.cheatsWindow->activeSelf());
    EXPECT_TRUE(w.data().GetDebugWindowOpened());
    d.Hide();
    d.Show();
    EXPECT_TRUE(d.cheatsWindow->activeSelf()) << "granted once, open from then on";
    EXPECT_FALSE(d.pwdPopup->activeSelf());
}

TEST(SettingsDebugWindow, ValuePopupsApplyNumbersOnly) {
    ServicesWorld w;
    SettingsDebugWindow& d = Debug(w);
    // Counts as access already granted, so Show goes past the password popup.
    w.data().SetDebugWindowOpened(true);
    w.qz().settingManager->Show();  // the debug window opens over the settings window
    d.Show();
    ButtonNamed(d.gameObject(), "Debug3")->Press();  // Change Interstitial Delay
    EXPECT_TRUE(d.customInputWindow->activeSelf());
    EXPECT_EQ(d.customInput->text, "20") << "pre-filled with the interval in force";
    d.customInput->SetTextWithoutNotify("soon");
    d.OnInputOk();
    EXPECT_EQ(w.adsManager().delayInterstitialOverride, -1) << "not a number: nothing applied";
    // No second press of Debug3 is needed: after a rejected entry the popup still applies its
    // value to the interstitial delay.
    d.customInput->SetTextWithoutNotify("5");
    d.OnInputOk();
    EXPECT_EQ(w.adsManager().delayInterstitialOverride, 5);
    EXPECT_EQ(w.adsManager().GetInterstitialDelay(), 5);
    // The same input window serves this button too; the button pressed last decides what OnInputOk
    // changes.
    ButtonNamed(d.gameObject(), "Debug4")->Press();  // Change Timescale
    d.customInput->SetTextWithoutNotify("0.5");
    d.OnInputOk();
    EXPECT_FLOAT_EQ(w.runtime->time().timeScale(), 0.5f);
}

TEST(SettingsDebugWindow, ChoosingAnABSampleWipesThePreferencesAndQuits) {
    {
        ServicesWorld none;
        EXPECT_FALSE(Debug(none).bChooseAB->interactable) << "no samples configured: no choice";
    }

    // The sample is added to the loaded configuration before the services spawn, so the debug
    // window is built with it.
    ServicesWorld w({}, [](QZConfig& c) { c.ABSamples = {"fast_ads"}; });
    SettingsDebugWindow& d = Debug(w);
    EXPECT_TRUE(d.bChooseAB->interactable);
    EXPECT_EQ(d.abDropdown->options, (std::vector<std::string>{"control", "fast_ads"}));
    w.prefs().SetInt("sceneNumber", 6);
    // Option 0 is the added "control" entry, so option 1 is the first configured sample.
    d.abDropdown->SetValue(1);
    d.OnAbOk();
    EXPECT_FALSE(w.prefs().HasKey("sceneNumber")) << "the game's progress goes with the rest";
    // The chosen sample has to survive the wipe that removed sceneNumber.
    EXPECT_EQ(w.data().GetPlayerSample(), "fast_ads");
    EXPECT_TRUE(w.runtime->input().quitRequested());
}

// A copied row filled in by code before its first frame keeps what the code wrote; untouched
// texts, copies included, follow the language.
TEST(LocalizedText, TextWrittenByCodeIsKeptAndTheRestFollowsTheLanguage) {
    platformtest::TempDir dir;
    ServicesWorld w({}, {}, dir.path());
    engine::Scene& scene = w.runtime->activeScene();
    engine::GameObject& row = scene.CreateGameObject("Row");
    auto& name = row.AddComponent<engine::Text>();
    name.text = "PIN";
    engine::GameObject& title = scene.CreateGameObject("Title", &row.transform());
    title.AddComponent<engine::Text>().text = "SETTINGS";
    w.qz().i18nManager->SetLanguage("FR");
    // Advance(0.1) still runs one whole frame of 0.125 s, enough for the texts to take the new
    // language.
    w.Advance(0.1f);
    ASSERT_EQ(name.text, "ÉPINGLE");

    // Copied while the row shows French, so the copies start out as "ÉPINGLE" and "RÉGLAGES".
    engine::GameObject& copy = scene.Instantiate(row, nullptr);
    auto* copiedName = copy.GetComponent<engine::Text>();
    auto* copiedTitle = copy.transform().Find("Title")->gameObject().GetComponent<engine::Text>();
    copiedName->text = "COUTEAU";  // the code fills the copy in at once
    w.Advance(0.1f);
    EXPECT_EQ(copiedName->text, "COUTEAU");
    EXPECT_EQ(copiedTitle->text, "RÉGLAGES");

    w.qz().i18nManager->SetLanguage("EN");
    w.Advance(0.1f);
    EXPECT_EQ(name.text, "PIN");
    // The copied title returns to its English source although it was copied in French: a
    // translated text must not be taken for the source.
    EXPECT_EQ(copiedTitle->text, "SETTINGS");
    EXPECT_EQ(copiedName->text, "COUTEAU");
}
