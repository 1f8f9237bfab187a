#pragma once
// The level scene's screen interface: counters, level captions and the level progress bar, the
// screens the game manager opens, the settings buttons and the bonus-level interface.
// The weapon and power selection panels and the shop toggle come later.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Animation;
class Image;
class Text;
}  // namespace engine
class GameManager;

class UIManager : public engine::Component {
    COMPONENT(UIManager)
public:
    enum class LevelType { Normal = 0, Bonus = 1, Fun = 2 };

    static engine::Ref<UIManager> instance;

    LevelType levelType = LevelType::Normal;
    std::vector<engine::Ref<engine::GameObject>> bonusLevelUI;
    std::vector<engine::Ref<engine::GameObject>> normalLevelUI;
    int bonusLevelGemCount = 0;
    int bonusLevelGemTempCount = 0;
    engine::Ref<engine::Text> bonusLevelText;
    engine::Ref<GameManager> gameManager;
    engine::Ref<engine::Text> coinText;
    engine::Ref<engine::Text> soulCountText;
    std::vector<engine::Ref<engine::Text>> levelNumberTexts;
    engine::Ref<engine::Animation> TransitionAnim;
    engine::Ref<engine::GameObject> levelCompletePanel;
    engine::Ref<engine::GameObject> gameOverPanel;
    engine::Ref<engine::GameObject> brokenGlass;
    engine::Ref<engine::GameObject> enemyTutorialTexts;
    bool enemyTutorialActivated = false;
    std::vector<engine::Ref<engine::GameObject>> soundButtons;      // 0 off look, 1 on look
    std::vector<engine::Ref<engine::GameObject>> vibrationButtons;  // 0 off look, 1 on look
    engine::Ref<engine::GameObject> TutorialTextsParent;
    std::vector<engine::Ref<engine::GameObject>> weaponUnlocksbByLevel;
    std::vector<engine::Ref<engine::Image>> levelBars;
    engine::Ref<engine::GameObject> HitMark;  // template of the per-enemy hit mark

    void Awake() override;
    void Start() override;

    void UpdateSettingButton();
    // Ten-level blocks inside a 40-level cycle, on GameManager.levelNumber.
    void UpdateLevelProgress();
    void ResetNewUnlocks();
    void ActiveEnemyTutorial();
    void ScaleOutEnemyTutorial();
    void SetBonusAndSpecialLevelUI();
    void DisableBonusGemUI();
    void AddGemCount(int var);
    // A copy of HitMark under the same parent, scaled to 0.3, 0.4 or 0.5; null without a template.
    engine::GameObject* InstantiateHitMark();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine BonusCounter();
    int LevelNumber() const;
};
