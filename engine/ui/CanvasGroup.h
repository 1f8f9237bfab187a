#pragma once
// CanvasGroup: fades a whole interface subtree and switches its controls and its pointer
// blocking off together.

#include "engine/core/Component.h"

namespace engine {

class CanvasGroup final : public Component {
    COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Fields(FieldVisitor& v) override;
};

}  // namespace engine
