#pragma once
// The services layer's ad pacing. Only what the level interface asks so far: whether ads are
// still shown (not removed by the purchase).

#include "engine/core/Component.h"

class AdsManager : public engine::Component {
    COMPONENT(AdsManager)
public:
    bool adsRemoved = false;  // the remove-ads product was bought

    bool IsAdsShow() const { return !adsRemoved; }

    void Fields(engine::FieldVisitor& v) override;
};
