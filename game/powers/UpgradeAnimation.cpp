/*
 * Fills the level-up popup with the old level, pops its parts in and then hands over to the
 * popup's own animation. ActiveUpgradePanel writes the texts, stores the new level and starts the
 * routine, which waits for the pop-in to end before it plays the animation.
 * SetLevelNumberAndColors later swaps in the new level from the stored value, so that value has to
 * be set before the animation runs.
 */
#include "game/powers/UpgradeAnimation.h"

#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "game/powers/PowerOrderManager.h"
#include "game/presentation/SoundManager.h"

namespace {
constexpr float kPopSeconds = 0.5f;
// One delay per popping part; the limit of three in UpgradeRoutine must match this length. The
// last part finishes at 0.2 + 0.5 = 0.7 seconds, just before kAnimationAfter lets the animation
// start.
constexpr float kPopDelays[] = {0.0f, 0.1f, 0.2f};
constexpr double kAnimationAfter = 0.75;
constexpr float kNewLevelMarkDelay = 0.5f;
constexpr size_t kNewLevelMark = 3;

std::string EnemiesLine(const std::string& count) { return "Will Affect \n " + count + " Enemies"; }
}  // namespace

void UpgradeAnimation::SetInfo(size_t index, const std::string& text) {
    if (index < txt_ToSetInfo.size() && txt_ToSetInfo[index]) txt_ToSetInfo[index]->text = text;
}

engine::Vector3 UpgradeAnimation::RestScale(size_t part) {
    // The scales the parts have before the popup first plays; a popup opened again while still
    // popping in would otherwise take a half-grown scale as its target.
    if (restScales_.size() != trans_ToAnimate.size()) {
        // All parts are measured in one go, on the first call and again only if the list changes
        // size, so that call must come before any part is shrunk to zero.
        restScales_.clear();
        for (auto& t : trans_ToAnimate) restScales_.push_back(t ? t->localScale() : engine::Vector3(1));
    }
    return part < restScales_.size() ? restScales_[part] : engine::Vector3(1);
}

void UpgradeAnimation::ActiveUpgradePanel(int powerIndex, int lvl) {
    gameObject().SetActive(true);
    ActivePowerImage(powerIndex);
    const PowerOrderManager* order = PowerOrderManager::instance.get();
    const PowerOrderManager::PowerData* entry = order ? order->StaticEntry(powerIndex) : nullptr;
    SetInfo(0, entry ? entry->powerName : std::string());
    // lvl is the level just reached, so the popup opens on the one before: for lvl 3 it shows LVL2
    // and x2 until SetLevelNumberAndColors writes 3.
    SetInfo(1, "LVL" + std::to_string(lvl - 1));
    SetInfo(2, EnemiesLine("x" + std::to_string(lvl - 1)));
    powerLevel = lvl;
    StartUpgradeAnimation();
}

void UpgradeAnimation::ActivePowerImage(int powerIndex) {
    if (!powerParent) return;
    engine::Transform& parent = powerParent->transform();
    // Pictures are matched by child position; an index outside the children hides them all.
    for (int i = 0; i < parent.childCount(); ++i) parent.GetChild(i)->gameObject().SetActive(i == powerIndex);
}

void UpgradeAnimation::StartUpgradeAnimation() {
    // Without this, the wait of an earlier showing could start the animation and its sound too
    // soon in the new one.
    if (routine_) StopCoroutine(routine_);
    routine_ = StartCoroutine(UpgradeRoutine());
}

engine::Routine UpgradeAnimation::UpgradeRoutine() {
    auto& tweens = runtime().system<engine::TweenSystem>();
    for (size_t part = 0; part < trans_ToAnimate.size() && part < 3; ++part) {
        engine::Transform* t = trans_ToAnimate[part].get();
        if (!t) continue;
        const engine::Vector3 rest = RestScale(part);
        // A tween left from an earlier showing would go on writing the scale after the reset to
        // zero.
        tweens.KillAll(*t);
        t->SetLocalScale(engine::Vector3(0));
        engine::TweenScale(*t, rest, kPopSeconds).SetDelay(kPopDelays[part]).SetEase(engine::Ease::OutBack);
    }
    if (kNewLevelMark < trans_ToAnimate.size() && trans_ToAnimate[kNewLevelMark]) {
        // Called only to have the scales measured before the mark is shrunk, in case the three
        // parts above are all unset.
        RestScale(kNewLevelMark);
        tweens.KillAll(*trans_ToAnimate[kNewLevelMark]);
        trans_ToAnimate[kNewLevelMark]->SetLocalScale(engine::Vector3(0));
    }
    if (SoundManager::instance) SoundManager::instance->PlayPanelScaleInSound();
    co_await engine::WaitForSeconds(kAnimationAfter);
    if (upgradePanelAnimation) {
        upgradePanelAnimation->Stop();
        upgradePanelAnimation->Play();
    }
    if (SoundManager::instance) SoundManager::instance->PlayUpgradePanelSound();
}

void UpgradeAnimation::SetLevelNumberAndColors() {
    const std::string level = std::to_string(powerLevel);
    SetInfo(1, "<color=green>LVL" + level + "</color>");
    SetInfo(2, EnemiesLine("<color=green>x" + level + "</color>"));
    // The mark reaches full size one second after this call: half a second of delay, then half a
    // second of growth.
    if (kNewLevelMark < trans_ToAnimate.size() && trans_ToAnimate[kNewLevelMark])
        engine::TweenScale(*trans_ToAnimate[kNewLevelMark], engine::Vector3(1), kPopSeconds)
            .SetDelay(kNewLevelMarkDelay)
            .SetEase(engine::Ease::OutBack);
}

void UpgradeAnimation::Fields(engine::FieldVisitor& v) {
    VISIT(v, txt_ToSetInfo);
    VISIT(v, trans_ToAnimate);
    VISIT(v, powerParent);
    VISIT(v, upgradePanelAnimation);
    VISIT(v, powerLevel);
}

void UpgradeAnimation::Methods(engine::MethodList& m) {
    METHOD(m, ActivePowerImage);
    METHOD(m, SetLevelNumberAndColors);
    METHOD(m, StartUpgradeAnimation);
}
