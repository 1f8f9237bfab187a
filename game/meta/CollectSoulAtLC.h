#pragma once
// Emits the soul or gem flights of the level-complete screen. Only the entry point so far.

#include "engine/core/Component.h"

class CollectSoulAtLC : public engine::Component {
    COMPONENT(CollectSoulAtLC)
public:
    enum class CollectionType { Soul = 0, Gem = 1 };

    CollectionType collectionType = CollectionType::Soul;
    bool collectAtStart = false;
    int currentCollectCount = 0;
    int collectCalls = 0;  // how many times emitting was asked for

    void OnCollectSouls();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
