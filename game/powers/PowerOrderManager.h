#pragma once
// The power catalogue in unlock order. Power number p is the index into it: control type Tap,
// Hold, Swipe for p mod 3, index within the type p div 3. The unlock progression, the power slots
// and the upgrade screens all index it.

#include <string>
#include <vector>

#include "engine/core/SceneInstance.h"
#include "game/player/PlayerControls.h"

class PowerOrderManager : public engine::SceneInstance<PowerOrderManager> {
    COMPONENT(PowerOrderManager)
public:
    struct PowerData {
        std::string powerName;
        int allPowerIndex = 0;  // its own power number; also the index of per-power icons and effects
        int subIndex = 0;       // index within its control type
        PlayerControls::PlayerControlStat powerType = PlayerControls::PlayerControlStat::None;

        void Fields(engine::FieldVisitor& v) {
            VISIT(v, powerName);
            VISIT(v, allPowerIndex);
            VISIT(v, subIndex);
            VISIT(v, powerType);
        }
    };

    // The eight powers: Pin, HoldBodyPart, Knife, Knuckle, HoldNeck, Hammer, Scissor, Fire.
    static std::vector<PowerData> DefaultCatalogue();

    std::vector<PowerData> staticPowerOrder = DefaultCatalogue();
    std::vector<PowerData> abTestPowerOrder;
    std::vector<PowerData> currentPowerOrder;

    void Awake() override;

    // The catalogue row of a power number; null outside the catalogue.
    const PowerData* StaticEntry(int powerNumber) const;
    const PowerData* CurrentEntry(int powerNumber) const;

    void Fields(engine::FieldVisitor& v) override;
};
