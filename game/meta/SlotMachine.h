#pragma once
// The power-pick screen dressed as a three-reel slot machine: each reel drops and springs back,
// then shows its configured power with the power's level and new badge; picking a reel makes
// that power the active one. The reels start when the screen opens.

#include <string>
#include <vector>

#include "engine/core/SceneInstance.h"
#include "engine/core/GameObject.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class SlotMachine : public engine::SceneInstance<SlotMachine> {
    COMPONENT(SlotMachine)
public:
    struct DisplayItemSlot {
        std::vector<engine::Ref<engine::Image>> SlotSprite;
        void Fields(engine::FieldVisitor& v);
    };

    std::vector<int> ResultIndexList = {0, 1, 2};
    std::vector<int> StartList;
    std::vector<engine::Ref<engine::GameObject>> SlotSkillObject;
    std::vector<engine::Ref<engine::Button>> Slot;
    std::vector<engine::Ref<engine::GameObject>> pickButtons;
    std::vector<engine::Ref<engine::Text>> slotPowerNames;
    std::vector<engine::Ref<engine::Text>> slotPowerLevels;
    std::vector<engine::Ref<engine::GameObject>> newPowerBatch;
    std::vector<engine::Ref<engine::GameObject>> recommendedTexts;
    std::vector<engine::Ref<engine::GameObject>> lockedSigns;  // per reel: shown on a locked power
    std::vector<std::string> powerNames;
    std::vector<std::string> SkillSprite;  // sprite names by power number
    engine::Ref<engine::Image> DisplayResultImage;
    std::vector<DisplayItemSlot> DisplayItemSlots;
    engine::Ref<engine::GameObject> TapToPlay;
    int speed = 4;
    bool pickedPower = false;
    int recommendedPower = 100;

    void Start() override;

    void OpenSlotMachine();
    void StartSlot1();
    void StartSlot2();
    void StartSlot3();
    void ClickBtn(int index);
    void SetSlotMachine();
    int GetPowerLevel(int powerIndex) const;
    static int GetPowerType(int power);
    static int GetPowerIndex(int power);
    static int GetPowerIndexFromAllPower(int powerTypeIndex, int localIndex);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine Reel(int i);
    void Reveal(int i);
    bool Unlocked(int power) const;
};
