#pragma once
// A TNT charge's blast. Switched off in the scene until an enemy body touches the charge; on
// its first frame after that it kills every enemy whose pelvis is within reach, throws the
// bodies, plays the explosion and removes the charge.

#include "engine/core/Component.h"

class ExplosionCollision : public engine::Component {
    COMPONENT(ExplosionCollision)
public:
    float radius = 2;   // reach of the search for pelvises
    float force = 100;  // blast strength handed to each killed enemy

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
};
