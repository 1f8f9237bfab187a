/*
 * Copies the opponent's face number and name from the player preferences into the in-game panel,
 * then reveals it.
 */
#include "game/meta/SetOpponentInfo.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"



void SetOpponentInfo::ShowFace(int i) {
    // Empty entries are skipped but keep their place, so face numbers still match the list.
    for (int f = 0; f < static_cast<int>(AiFacesInGame.size()); ++f)
        if (AiFacesInGame[f]) AiFacesInGame[f]->SetActive(f == i);
}

void SetOpponentInfo::ActiveOpponentInfo() {
    const auto& prefs = runtime().system<engine::PlayerPrefs>();
    // Face and name are filled in first, so the panel does not appear with old contents.
    ShowFace(prefs.GetInt("AiFaceNumber"));
    if (opponentNameTextInGame) opponentNameTextInGame->text = prefs.GetString("AiName");
    if (OpponentInfoPanelInGame) OpponentInfoPanelInGame->SetActive(true);
}

void SetOpponentInfo::Fields(engine::FieldVisitor& v) {
    VISIT(v, opponentNameTextInGame);
    VISIT(v, OpponentInfoPanelInGame);
    VISIT(v, AiFacesInGame);
}

void SetOpponentInfo::Methods(engine::MethodList& m) { METHOD(m, ActiveOpponentInfo); }
