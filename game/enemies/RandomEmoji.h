#pragma once
// Picks one emoji to show above the armour board.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class RandomEmoji : public engine::Component {
    COMPONENT(RandomEmoji)
public:
    std::vector<engine::Ref<engine::GameObject>> Emojis;
    int randomNum = 0;  // the last pick

    void SetRandomEmoji();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
