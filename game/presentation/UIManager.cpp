#include "game/presentation/UIManager.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/powers/InLevelPowerSelection.h"

engine::Ref<UIManager> UIManager::instance;

namespace {

engine::GameObject* Child(engine::GameObject* go, int index) {
    if (!go || index < 0 || index >= go->transform().childCount()) return nullptr;
    return &go->transform().GetChild(index)->gameObject();
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void HideInLevelPowerPanel() {
    if (InLevelPowerSelection::instance && InLevelPowerSelection::instance->inLevelPowerSelectionPanel)
        InLevelPowerSelection::instance->inLevelPowerSelectionPanel->SetActive(false);
}

}  // namespace

void UIManager::Awake() {
    instance = this;
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    for (auto [key, value] : {std::pair{"Tap", 0}, {"Swipe", 0}, {"Hold", 0}, {"tutorialNumber", 0},
                              {"NewTapUnlock", 100}, {"NewHoldUnlock", 100}, {"NewSwipeUnlock", 100}})
        if (!prefs.HasKey(key)) prefs.SetInt(key, value);
}

void UIManager::Start() {
    gameManager = GameManager::instance;
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    if (!prefs.HasKey("powerIndex")) prefs.SetInt("powerIndex", 0);
    UpdateSettingButton();
    UpdateLevelProgress();
    std::string caption = levelType == LevelType::Bonus ? "BONUS LEVEL"
                          : levelType == LevelType::Fun ? "FUN LEVEL"
                                                        : "LEVEL " + std::to_string(LevelNumber());
    for (auto& t : levelNumberTexts)
        if (t) t->text = caption;
}

int UIManager::LevelNumber() const {
    if (gameManager) return gameManager->levelNumber;
    return GameManager::instance ? GameManager::instance->levelNumber : 1;
}

void UIManager::UpdateSettingButton() {
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    // A missing key reads as on, the value the game manager creates it with.
    const int volume = prefs.GetInt("volume", 1);
    const int vibration = prefs.GetInt("vibration", 1);
    for (int i = 0; i < 2; ++i) {
        if (i < static_cast<int>(soundButtons.size())) SetActive(soundButtons[i].get(), volume == i);
        if (i < static_cast<int>(vibrationButtons.size())) SetActive(vibrationButtons[i].get(), vibration == i);
    }
}

void UIManager::UpdateLevelProgress() {
    const int level = LevelNumber();
    int r = level % 40;
    if (r <= 0) r += 40;  // 40, 80, ... are the last of their cycle
    const int block = (r - 1) / 10;
    const int position = (r - 1) % 10 + 1;

    engine::GameObject* entry = weaponUnlocksbByLevel.empty() ? nullptr : weaponUnlocksbByLevel[0].get();
    SetActive(entry, true);
    engine::GameObject* markers = Child(entry, 0);
    SetActive(Child(Child(markers, 1), block), true);
    if (level <= 30) SetActive(Child(Child(markers, 2), (level - 1) / 10), true);

    for (int i = 0; i < static_cast<int>(levelBars.size()); ++i) {
        engine::Image* bar = levelBars[i].get();
        if (!bar) continue;
        if (i < position - 1) {
            bar->color = engine::Color(60.0f / 255.0f, 1, 60.0f / 255.0f, 1);
        } else if (i == position - 1) {
            if (auto* anim = bar->gameObject().GetComponent<engine::Animation>()) anim->Play("CurrentLevelBar");
        }
    }
}

void UIManager::ResetNewUnlocks() {
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    prefs.SetInt("NewTapUnlock", 100);
    prefs.SetInt("NewHoldUnlock", 100);
    prefs.SetInt("NewSwipeUnlock", 100);
}

void UIManager::ActiveEnemyTutorial() {
    if (LevelNumber() != 12) return;
    engine::GameObject* first = Child(enemyTutorialTexts.get(), 0);
    SetActive(Child(first, 1), true);
    SetActive(first, true);
    enemyTutorialActivated = true;
}

void UIManager::ScaleOutEnemyTutorial() {
    if (!enemyTutorialActivated) return;
    enemyTutorialActivated = false;
    if (engine::GameObject* first = Child(enemyTutorialTexts.get(), 0))
        if (auto* anim = first->GetComponent<engine::Animation>()) anim->Play("TextOut");
}

void UIManager::SetBonusAndSpecialLevelUI() {
    switch (levelType) {
        case LevelType::Fun:
            if (bonusLevelUI.size() > 1) SetActive(bonusLevelUI[1].get(), true);
            HideInLevelPowerPanel();
            break;
        case LevelType::Bonus:
            for (auto& ui : bonusLevelUI) SetActive(ui.get(), true);
            for (auto& ui : normalLevelUI) SetActive(ui.get(), false);
            HideInLevelPowerPanel();
            StartCoroutine(BonusCounter());
            if (GameManager::instance) GameManager::instance->ActiveBonusLevelTutorial();
            break;
        case LevelType::Normal: break;
    }
}

engine::Routine UIManager::BonusCounter() {
    for (;;) {
        if (bonusLevelGemTempCount < bonusLevelGemCount) {
            bonusLevelGemTempCount = bonusLevelGemCount;
            if (bonusLevelText) bonusLevelText->text = std::to_string(bonusLevelGemTempCount);
        }
        co_await engine::NextFrame();
    }
}

void UIManager::DisableBonusGemUI() {
    if (levelType == LevelType::Normal) return;
    for (auto& ui : bonusLevelUI) SetActive(ui.get(), false);
    for (auto& ui : normalLevelUI) SetActive(ui.get(), true);
}

void UIManager::AddGemCount(int var) {
    bonusLevelGemCount += var;
    if (GameManager::instance) GameManager::instance->currentLevelGemCount = bonusLevelGemCount;
}

engine::GameObject* UIManager::InstantiateHitMark() {
    if (!HitMark) return nullptr;
    engine::GameObject& mark = scene().Instantiate(*HitMark, HitMark->transform().parent());
    float scale = 0.1f * static_cast<float>(runtime().random().Range(3, 6));
    mark.transform().SetLocalScale({scale, scale, scale});
    return &mark;
}

void UIManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, levelType);
    VISIT(v, bonusLevelUI);
    VISIT(v, normalLevelUI);
    VISIT(v, bonusLevelGemCount);
    VISIT(v, bonusLevelGemTempCount);
    VISIT(v, bonusLevelText);
    VISIT(v, gameManager);
    VISIT(v, coinText);
    VISIT(v, soulCountText);
    VISIT(v, levelNumberTexts);
    VISIT(v, TransitionAnim);
    VISIT(v, levelCompletePanel);
    VISIT(v, gameOverPanel);
    VISIT(v, brokenGlass);
    VISIT(v, enemyTutorialTexts);
    VISIT(v, enemyTutorialActivated);
    VISIT(v, soundButtons);
    VISIT(v, vibrationButtons);
    VISIT(v, TutorialTextsParent);
    VISIT(v, weaponUnlocksbByLevel);
    VISIT(v, levelBars);
    VISIT(v, HitMark);
}

void UIManager::Methods(engine::MethodList& m) {
    m.Add("UpdateSettingButton", &UIManager::UpdateSettingButton);
    m.Add("UpdateLevelProgress", &UIManager::UpdateLevelProgress);
    m.Add("ResetNewUnlocks", &UIManager::ResetNewUnlocks);
    m.Add("ActiveEnemyTutorial", &UIManager::ActiveEnemyTutorial);
    m.Add("ScaleOutEnemyTutorial", &UIManager::ScaleOutEnemyTutorial);
    m.Add("SetBonusAndSpecialLevelUI", &UIManager::SetBonusAndSpecialLevelUI);
    m.Add("DisableBonusGemUI", &UIManager::DisableBonusGemUI);
    m.Add("AddGemCount", &UIManager::AddGemCount);
}
