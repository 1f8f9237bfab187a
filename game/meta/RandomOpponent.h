#pragma once
// The opponent search screen shown before a run: a face and name change every 0.1 s for two or
// three seconds, then the opponent is found, stored, shown in the play panel, and the run starts.
// One search each time the screen first opens; the scene ends with the run.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Animation;
class Text;
}  // namespace engine

class RandomOpponent : public engine::Component {
    COMPONENT(RandomOpponent)
public:
    std::vector<std::string> boyNames = {"Liam", "Noah", "Oliver", "Ethan", "William",
                                         "Elijah", "James", "Benjamin", "Lucas", "Mason"};
    std::vector<std::string> girlNames = {"Olivia", "Emma", "Ava", "Sophia", "Isabella",
                                          "Charlotte", "Amelia", "Mia", "Harper", "Evelyn"};
    std::string opponentName;
    int randomFaceNumber = 0;
    std::vector<engine::Ref<engine::GameObject>> AIfaces;  // 0-2 boys, the rest girls
    std::vector<engine::Ref<engine::GameObject>> playerFaces;
    engine::Ref<engine::Text> opponentNameText;
    engine::Ref<engine::Text> searchingText;
    engine::Ref<engine::Animation> VSPanelAnimation;

    void Start() override;

    // The play control: opens the screen, which then searches on its own.
    void OpenSearch();
    void GenerateAIRandomFace();
    std::string GenerateRandomBoyName();
    std::string GenerateRandomGirlName();
    void GeneratePlayerRandomFace();

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine StartRandomTimer();
    std::string Pick(const std::vector<std::string>& names);
};
