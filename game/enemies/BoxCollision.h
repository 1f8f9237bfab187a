#pragma once
// A breakable crate. A limp enemy landing hard on it bursts it: the crate gives way to its
// loose pieces, which fly apart from the point of impact.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Rigidbody;
}

class BoxCollision : public engine::Component {
    COMPONENT(BoxCollision)
public:
    std::vector<engine::Ref<engine::Rigidbody>> piecesRigidbodies;
    engine::Ref<engine::GameObject> pieceParent;  // hidden group holding the pieces

    void BoxBlast(engine::Vector3 collisionPos);

    void Fields(engine::FieldVisitor& v) override;
};
