#pragma once
// Hands a character's bone placement over to its separate cut-part body when it is cut through
// the middle: the cut-part body takes the pose of the second side's bones and stands alone.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class SetCharMiddleCutPart;

class CharBoneTransRef : public engine::Component {
    COMPONENT(CharBoneTransRef)
public:
    std::vector<engine::Ref<engine::Transform>> middleCutOne;
    std::vector<engine::Ref<engine::Transform>> middleCutTwo;
    engine::Ref<SetCharMiddleCutPart> setChar;  // the cut-part body

    void CutCharacterFromMiddle();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
