#pragma once
// The hidden pins of one body part of an enemy. Every pin hit shows one more of them, picked at
// random; shown pins never go back into the list.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class PinRefs : public engine::Component {
    COMPONENT(PinRefs)
public:
    std::vector<engine::Ref<engine::GameObject>> pins;

    void ActivePin();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
