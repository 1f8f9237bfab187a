#pragma once
// The opponent panel shown during play: the face and name the opponent search stored.

#include <vector>

#include "engine/core/SceneInstance.h"
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

class SetOpponentInfo : public engine::SceneInstance<SetOpponentInfo> {
    COMPONENT(SetOpponentInfo)
public:
    engine::Ref<engine::Text> opponentNameTextInGame;
    engine::Ref<engine::GameObject> OpponentInfoPanelInGame;
    std::vector<engine::Ref<engine::GameObject>> AiFacesInGame;  // by the search screen's face number

    // Shows the stored opponent ("AiFaceNumber", "AiName").
    void ActiveOpponentInfo();
    // Shows face i alone (none for a number outside the list).
    void ShowFace(int i);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
