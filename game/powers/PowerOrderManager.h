#pragma once
// The power catalogue in unlock order. The unlock progression and the power slots index it.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/player/PlayerControls.h"

class PowerOrderManager : public engine::Component {
    COMPONENT(PowerOrderManager)
public:
    struct PowerData {
        std::string powerName;
        int allPowerIndex = 0;
        int subIndex = 0;
        PlayerControls::PlayerControlStat powerType = PlayerControls::PlayerControlStat::None;

        void Fields(engine::FieldVisitor& v) {
            VISIT(v, powerName);
            VISIT(v, allPowerIndex);
            VISIT(v, subIndex);
            VISIT(v, powerType);
        }
    };

    static engine::Ref<PowerOrderManager> instance;

    std::vector<PowerData> staticPowerOrder;
    std::vector<PowerData> abTestPowerOrder;
    std::vector<PowerData> currentPowerOrder;

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override;
};
