/*
 * Runs the power-pick screen, whose outcome is fixed by ResultIndexList and not drawn at random.
 * Start blocks the picks and launches three staggered reels; each ends in Reveal, which opens its
 * own button if the power is unlocked. ClickBtn then hands the chosen power to the game manager.
 * Power numbers 0 to 7 are split into a type and an index within that type, which lead to the
 * level and new-badge lists.
 */
#include "game/meta/SlotMachine.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/powers/PowerUpgradeManager.h"
#include "game/presentation/SoundManager.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Gives null for an index outside the list, so a screen with shorter lists just leaves those parts
// out.
template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

// A power with no entry in its list counts as level 1.
int Entry(const std::vector<int>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : 1;
}

}  // namespace

void SlotMachine::DisplayItemSlot::Fields(engine::FieldVisitor& v) { VISIT(v, SlotSprite); }



void SlotMachine::OpenSlotMachine() {
    // Outside the home screen the call does nothing; without a game manager it opens regardless.
    if (GameManager::instance && GameManager::instance->gameState != GameManager::GameState::HomeScreen) return;
    gameObject().SetActive(true);
}

// Opening the screen spins the reels, as a slot machine does.
void SlotMachine::Start() {
    for (int i = 0; i < 3; ++i) {
        // Picks are blocked before any reel runs, so a reel cannot be chosen until Reveal has
        // shown its power.
        if (engine::Button* b = At(Slot, i)) b->interactable = false;
        if (GameObject* go = At(pickButtons, i)) go->SetActive(false);
    }
    StartSlot1();
    StartSlot2();
    StartSlot3();
}

void SlotMachine::StartSlot1() { StartCoroutine(Reel(0)); }
void SlotMachine::StartSlot2() { StartCoroutine(Reel(1)); }
void SlotMachine::StartSlot3() { StartCoroutine(Reel(2)); }

engine::Routine SlotMachine::Reel(int i) {
    // Reels start after 0.5, 1 and 1.5 seconds, so they also finish in that order when their
    // strips start level. Only the first plays the spin sound.
    co_await engine::WaitForSeconds(0.5 * (i + 1));
    if (i == 0 && SoundManager::instance) SoundManager::instance->PlaySlotSpinSound();
    if (GameObject* strip = At(SlotSkillObject, i)) {
        engine::Transform& t = strip->transform();
        // The step is per frame. Zero or a negative speed would keep the loops from ending, so 1
        // is used instead.
        const float step = static_cast<float>(speed > 0 ? speed : 1);
        // At speed 4 a strip starting at 0 drops to -32 in eight frames, then rises past zero to 4
        // in nine.
        while (t.localPosition().y >= -30) {
            t.SetLocalPosition(t.localPosition() - engine::Vector3(0, step, 0));
            co_await engine::NextFrame();
        }
        while (t.localPosition().y <= 0) {
            t.SetLocalPosition(t.localPosition() + engine::Vector3(0, step, 0));
            co_await engine::NextFrame();
        }
        // Removes the overshoot, and puts x and z back to zero as well.
        t.SetLocalPosition({0, 0, 0});
    }
    // Runs even when the reel has no strip, so its button is still set up.
    Reveal(i);
}

bool SlotMachine::Unlocked(int power) const {
    // The unlock number is a count: with 4, powers 0 to 3 are open. Without a game manager
    // everything is open.
    return !GameManager::instance || (power >= 0 && power < GameManager::instance->controlUnlockNumber);
}

void SlotMachine::Reveal(int i) {
    // A reel beyond the end of the list falls back to power 0.
    const int p = i < static_cast<int>(ResultIndexList.size()) ? ResultIndexList[i] : 0;
    // A power not unlocked yet is shown under a lock: picking it would hand it out early.
    const bool open = Unlocked(p);
    if (engine::Button* b = At(Slot, i)) b->interactable = open;
    if (GameObject* go = At(pickButtons, i)) go->SetActive(open);
    if (GameObject* go = At(lockedSigns, i)) go->SetActive(!open);
    if (engine::Text* t = At(slotPowerNames, i))
        t->text = p >= 0 && p < static_cast<int>(powerNames.size()) ? powerNames[p] : "";
    if (engine::Text* t = At(slotPowerLevels, i)) t->text = "x" + std::to_string(GetPowerLevel(p));
    bool isNew = false;
    if (GameManager::instance) {
        const auto& flags = GameManager::instance->newPowerDatas;
        const int type = GetPowerType(p), index = GetPowerIndex(p);
        // The flags are looked up by type, then index: power 5 reads entry 1 of type 2. A missing
        // or short list just leaves the badge off.
        if (type < static_cast<int>(flags.size()) && flags[type].newPowerData) {
            const std::vector<int>& list = *flags[type].newPowerData;
            isNew = index < static_cast<int>(list.size()) && list[index] == 1;
        }
    }
    if (GameObject* go = At(newPowerBatch, i)) go->SetActive(isNew);
    // The default recommendation of 100 lies outside the power numbers, so no reel is marked until
    // a real one is set.
    if (GameObject* go = At(recommendedTexts, i)) go->SetActive(p == recommendedPower);
    if (SoundManager::instance) SoundManager::instance->PlaySlotPowerSetSound();
}

void SlotMachine::ClickBtn(int index) {
    runtime().log().Info("Clicked + " + std::to_string(index));
    if (index < 0 || index >= static_cast<int>(ResultIndexList.size())) return;
    const int p = ResultIndexList[index];
    // Checked again here because this method is public and can be called without going through the
    // disabled button.
    if (!Unlocked(p)) return;
    // A missing sprite only leaves out the picture; the power is still picked.
    if (DisplayResultImage && p >= 0 && p < static_cast<int>(SkillSprite.size())) {
        DisplayResultImage->sprite = SkillSprite[p];
        DisplayResultImage->gameObject().SetActive(true);
    }
    // Relies on child order: whatever sits in the first three places under this object is hidden.
    for (int c = 0; c < 3 && c < transform().childCount(); ++c) transform().GetChild(c)->gameObject().SetActive(false);
    if (TapToPlay) TapToPlay->SetActive(true);
    if (GameManager::instance) {
        GameManager::instance->SetControl(p);
        GameManager::instance->ShowInterstitialAd();
    }
}

void SlotMachine::SetSlotMachine() {
    // Works once: later calls return at once, since nothing here clears the flag. Closing this way
    // leaves the active power as it was.
    if (pickedPower) return;
    pickedPower = true;
    gameObject().SetActive(false);
    if (TapToPlay) TapToPlay->SetActive(true);
}

int SlotMachine::GetPowerLevel(int powerIndex) const {
    const PowerUpgradeManager* u = PowerUpgradeManager::instance.get();
    if (!u || powerIndex < 0 || powerIndex > 7) return 1;
    // Power 7 gives type 1 and index 2, so its level is the third entry of holdPowerData.
    const int type = GetPowerType(powerIndex), index = GetPowerIndex(powerIndex);
    const std::vector<int>& list = type == 0 ? u->tapPowerData : type == 1 ? u->holdPowerData : u->swipePowerData;
    return Entry(list, index);
}

// Types alternate through the numbers: 0, 3 and 6 are tap powers, 1, 4 and 7 hold, 2 and 5 swipe.
// Numbers outside 0 to 7 count as type 0.
int SlotMachine::GetPowerType(int power) { return power >= 0 && power <= 7 ? power % 3 : 0; }

int SlotMachine::GetPowerIndex(int power) { return power >= 0 && power <= 7 ? power / 3 : 0; }

// The reverse of the two methods above: type 1 with local index 2 gives 7. Invalid pairs give 0,
// which is also the answer for the first tap power, so the result cannot reveal bad input.
int SlotMachine::GetPowerIndexFromAllPower(int powerTypeIndex, int localIndex) {
    // Swipe has only two powers, because a third would be number 8, past the last one.
    const int locals = powerTypeIndex == 2 ? 2 : 3;
    if (powerTypeIndex < 0 || powerTypeIndex > 2 || localIndex < 0 || localIndex >= locals) return 0;
    return 3 * localIndex + powerTypeIndex;
}

void SlotMachine::Fields(engine::FieldVisitor& v) {
    VISIT(v, ResultIndexList);
    VISIT(v, StartList);
    VISIT(v, SlotSkillObject);
    VISIT(v, Slot);
    VISIT(v, pickButtons);
    VISIT(v, slotPowerNames);
    VISIT(v, slotPowerLevels);
    VISIT(v, newPowerBatch);
    VISIT(v, recommendedTexts);
    VISIT(v, lockedSigns);
    VISIT(v, powerNames);
    VISIT(v, SkillSprite);
    VISIT(v, DisplayResultImage);
    VISIT(v, DisplayItemSlots);
    VISIT(v, TapToPlay);
    VISIT(v, speed);
    VISIT(v, pickedPower);
    VISIT(v, recommendedPower);
}

void SlotMachine::Methods(engine::MethodList& m) {
    METHOD(m, OpenSlotMachine);
    METHOD(m, StartSlot1);
    METHOD(m, StartSlot2);
    METHOD(m, StartSlot3);
    METHOD(m, ClickBtn);
    METHOD(m, SetSlotMachine);
}
