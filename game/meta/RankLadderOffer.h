#pragma once
// The home screen's way into the rank ladder: its button shows once a level was won since the
// ladder was last opened ("RankedLevel"), so each won level climbs the ladder once, and the
// climb waits until the player takes it.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class RankUIManager;

class RankLadderOffer : public engine::Component {
    COMPONENT(RankLadderOffer)
public:
    engine::Ref<engine::GameObject> offerButton;
    engine::Ref<RankUIManager> ladder;

    void Start() override;
    bool Offered() const;
    void OpenLadder();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
