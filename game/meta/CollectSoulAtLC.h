#pragma once
// Emits the soul or gem flights of the level-complete screen: one copy of the flight template
// per soul (or per 5 or 50 gems), 0.05 s apart after 0.2 s, cycling the three curve patterns.

#include "engine/core/Component.h"

class SkullMoveToTarget;

class CollectSoulAtLC : public engine::Component {
    COMPONENT(CollectSoulAtLC)
public:
    enum class CollectionType { Soul = 0, Gem = 1 };
    friend constexpr engine::EnumRange EnumRangeOf(CollectionType) { return {CollectionType::Soul, CollectionType::Gem}; }

    CollectionType collectionType = CollectionType::Soul;
    bool collectAtStart = false;
    engine::Ref<SkullMoveToTarget> animatedSoulLC;  // template flight, kept hidden
    int currentCollectCount = 0;
    int collectCalls = 0;  // how many times emitting was asked for

    void Start() override;
    void OnCollectSouls();

    // Gems one flight carries for a level's gem count.
    static int GemsPerFlight(int levelGems) { return levelGems <= 300 ? 5 : 50; }
    // Flights emitted for the level's counts.
    static int FlightCount(CollectionType type, int levelSouls, int levelGems);
    // Whether this emitter still has flights to launch.
    bool emitting() const { return emitting_; }

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine CollectSouls();
    // No flight in the air, none left to launch and no other emitter restarting already.
    bool ShouldRestartHere() const;

    bool emitting_ = false;
    bool restartAsked_ = false;
};
