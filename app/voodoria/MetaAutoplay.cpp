#include "MetaAutoplay.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/GameManager.h"
#include "game/meta/DollShopManager.h"
#include "game/meta/RankUIManager.h"
#include "game/powers/ButtonInfo.h"
#include "game/powers/PowerUpgradeManager.h"

namespace {

// "/Root/child/path" in the active scene, shown in the hierarchy.
engine::GameObject* Shown(engine::Runtime& runtime, std::string_view root, std::string_view path) {
    for (engine::GameObject* go : runtime.activeScene().roots()) {
        if (go->name() != root) continue;
        engine::Transform* t = path.empty() ? &go->transform() : go->transform().Find(path);
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

engine::GameObject* PressableAt(engine::Runtime& runtime, engine::Transform* at) {
    engine::GameObject* go = at && at->gameObject().activeInHierarchy() ? &at->gameObject() : nullptr;
    auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (!button || !rect || !button->IsInteractable()) return nullptr;
    // Not under another screen: a press there would never reach it.
    auto& ui = runtime.system<engine::UiSystem>();
    engine::Vector2 centre{0, 0};
    if (!ui.LocalPointToScreenPoint(go->transform(), rect->rect().center(), centre)) return nullptr;
    engine::Graphic* top = ui.Raycast(centre);
    for (const engine::Transform* t = top ? &top->transform() : nullptr; t; t = t->parent())
        if (t == &go->transform()) return go;
    return nullptr;
}

engine::GameObject* Pressable(engine::Runtime& runtime, std::string_view root, std::string_view path) {
    engine::GameObject* go = Shown(runtime, root, path);
    return PressableAt(runtime, go ? &go->transform() : nullptr);
}

bool Affordable() {
    const DollShopManager* shop = DollShopManager::instance.get();
    const GameManager* gm = GameManager::instance.get();
    return shop && gm && shop->NextPrice() > 0 && gm->coinCount >= shop->NextPrice();
}

}  // namespace

MetaAutoplay::Step MetaAutoplay::Next(engine::Runtime& runtime) {
    // The rating panel after a won level: not now (a real player's choice, and a link would
    // leave the game).
    if (Shown(runtime, "LevelSystems", "RateusManager/RateUsCanvas")) {
        if (auto* b = Pressable(runtime, "LevelSystems", "RateusManager/RateUsCanvas/RatePanel/Box/RateNotNow"))
            return {b, false};
        return {nullptr, true};
    }
    // The level-end offer of a rare doll: always taken.
    if (Shown(runtime, "SkinShop", "RareDollOffer")) {
        if (auto* b = Pressable(runtime, "SkinShop", "RareDollOffer/Panel/RewardButtons/WatchAdButton")) return {b, false};
        return {nullptr, true};  // the celebration
    }
    const GameManager* gm = GameManager::instance.get();
    if (!gm || gm->gameState != GameManager::GameState::HomeScreen) return {};

    if (Shown(runtime, "OpponentScreens", "Search")) return {nullptr, true};
    // A new weapon opens its panel over the home screen, and over the skill list when that opens
    // too: the list cannot be reached until the panel is closed.
    if (auto* b = Pressable(runtime, "HUD", "WeaponSelectionPanel/CloseButton")) return {b, false};
    if (Shown(runtime, "RankLadder", "Screen")) {
        if (auto* b = Pressable(runtime, "RankLadder", "Screen/NextMatchButton")) return {b, false};
        return {nullptr, true};  // the climb and its gift
    }
    // The skill list opens by itself when an entry is affordable, and that entry has to be
    // bought before it closes.
    if (Shown(runtime, "PowerScreens", "Canvas/UpgradePopup")) {
        if (auto* b = Pressable(runtime, "PowerScreens", "Canvas/UpgradePopup/Window/OkButton")) return {b, false};
        return {nullptr, true};
    }
    if (engine::GameObject* list = Shown(runtime, "PowerScreens", "Canvas/Home/SkillList")) {
        if (engine::Transform* content = list->transform().Find("Viewport/Content"))
            for (engine::Transform* row : content->children()) {
                const auto* info = row->gameObject().GetComponent<ButtonInfo>();
                if (!info || !PowerUpgradeManager::instance || PowerUpgradeManager::instance->soulCount < info->powerCost)
                    continue;
                if (auto* b = PressableAt(runtime, row->Find("Controls/Buy"))) return {b, false};
            }
        if (auto* b = Pressable(runtime, "PowerScreens", "Canvas/Home/SkillList/CloseButton")) return {b, false};
        return {nullptr, true};
    }
    if (Shown(runtime, "SkinShop", "Shop")) {
        if (DollShopManager::instance && DollShopManager::instance->Buying()) return {nullptr, true};
        if (auto* b = Pressable(runtime, "SkinShop", "Shop/LegendaryPanel/BuyButton")) return {b, false};
        if (auto* b = Pressable(runtime, "SkinShop", "Shop/CloseButton")) return {b, false};
        return {nullptr, true};  // sliding in or out
    }
    // The shop first: the ladder's next-match button goes straight on to the run.
    if (Affordable())
        if (auto* b = Pressable(runtime, "HUD", "Home/ShopButton")) return {b, false};
    if (auto* b = Pressable(runtime, "PlayPanel", "RankButton")) return {b, false};
    return {};
}
