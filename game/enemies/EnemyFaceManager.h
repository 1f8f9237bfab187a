#pragma once
// Swaps the enemy's face objects: exactly one face shows at a time.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class EnemyFaceManager : public engine::Component {
    COMPONENT(EnemyFaceManager)
public:
    // One per face index: 0 resting, 1 strained, 2 released, 3 dead, 4-6 hurt.
    std::vector<engine::Ref<engine::GameObject>> Faces;

    // Shows Faces[value] and hides the others; a value outside the list hides them all.
    void ToggleEnemyFace(int value);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
