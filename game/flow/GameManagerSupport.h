#pragma once
// Small helpers the GameManager sources share: null-safe shows, texts, fills and clips on scene
// references, and the scene's sound and UI managers.

#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/SoundManager.h"
#include "game/presentation/UIManager.h"

namespace gamemanager {

using engine::GameObject;
using engine::Ref;

inline void Show(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

inline GameObject* Child(GameObject* go, int index) {
    if (!go || index < 0 || index >= go->transform().childCount()) return nullptr;
    return &go->transform().GetChild(index)->gameObject();
}

inline void ShowChild(GameObject* go, int index) {
    if (GameObject* c = Child(go, index)) c->SetActive(true);
}

inline void HideChildren(GameObject* go) {
    if (!go) return;
    for (engine::Transform* c : go->transform().children()) c->gameObject().SetActive(false);
}

inline void SetText(const Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

inline void SetFill(const Ref<engine::Image>& image, float fill) {
    if (image) image->fillAmount = fill;
}

inline void Play(const Ref<engine::Animation>& anim, const char* clip) {
    if (!anim) return;
    if (*clip) anim->Play(clip);
    else anim->Play();
}

inline SoundManager* Sound() { return SoundManager::instance.get(); }
inline UIManager* Ui() { return UIManager::instance.get(); }

inline std::string Percent(int value) { return std::to_string(value) + "%"; }

// Unlock flags of one control type; a list shorter than the catalogue (an old or damaged save)
// grows instead of being written past its end.
inline void SetFlag(std::vector<int>& list, int index) {
    if (index < 0) return;
    if (index >= static_cast<int>(list.size())) list.resize(index + 1, 0);
    list[index] = 1;
}

}  // namespace gamemanager
