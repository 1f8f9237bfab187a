/*
 * Runs the search as two parallel activities: a repeating call that keeps drawing a new face and
 * name, and a coroutine that ends it. They share randomFaceNumber and opponentName, so whatever
 * was drawn last becomes the opponent. The coroutine then hands those values to the in-game panel,
 * stores them in the preferences and starts the run.
 */
#include "game/meta/RandomOpponent.h"

#include "engine/anim/Animation.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/meta/SetOpponentInfo.h"
#include "game/presentation/SoundManager.h"

void RandomOpponent::OpenSearch() {
    // Only from the home screen: a second press while a run starts opens nothing.
    if (GameManager::instance && GameManager::instance->gameState != GameManager::GameState::HomeScreen) return;
    gameObject().SetActive(true);
}

void RandomOpponent::Start() {
    GeneratePlayerRandomFace();
    // Draws once right away, so a face and a name exist before the first repeat fires.
    GenerateAIRandomFace();
    // The call goes by name, so this string has to match the entry in Methods and the one given to
    // CancelInvoke.
    InvokeRepeating("GenerateAIRandomFace", 0.1f, 0.1f);
    StartCoroutine(StartRandomTimer());
}

std::string RandomOpponent::Pick(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    // The upper bound is exclusive, so ten names give the indices 0 to 9.
    return names[runtime().random().Range(0, static_cast<int>(names.size()))];
}

std::string RandomOpponent::GenerateRandomBoyName() { return Pick(boyNames); }
std::string RandomOpponent::GenerateRandomGirlName() { return Pick(girlNames); }

void RandomOpponent::GenerateAIRandomFace() {
    randomFaceNumber = runtime().random().Range(0, static_cast<int>(AIfaces.size()));
    if (SoundManager::instance) SoundManager::instance->PlaySearchingSound();
    for (int f = 0; f < static_cast<int>(AIfaces.size()); ++f)
        if (AIfaces[f]) AIfaces[f]->SetActive(f == randomFaceNumber);
    // The name has to fit the face: 2 still draws from the boys' list, 3 already from the girls'.
    opponentName = randomFaceNumber <= 2 ? GenerateRandomBoyName() : GenerateRandomGirlName();
    if (opponentNameText) opponentNameText->text = opponentName;
}

void RandomOpponent::GeneratePlayerRandomFace() {
    const int face = runtime().random().Range(0, static_cast<int>(playerFaces.size()));
    for (int f = 0; f < static_cast<int>(playerFaces.size()); ++f)
        if (playerFaces[f]) playerFaces[f]->SetActive(f == face);
}

engine::Routine RandomOpponent::StartRandomTimer() {
    // With whole numbers the upper bound is left out, so the wait is 2 or 3 seconds.
    co_await engine::WaitForSeconds(runtime().random().Range(2, 4));
    if (searchingText) searchingText->text = "OPPONENT FOUND !";
    // Stopping the repeats before the pause freezes the face and name, so the player sees for half
    // a second exactly what is stored below.
    CancelInvoke("GenerateAIRandomFace");
    co_await engine::WaitForSeconds(0.5);

    SetOpponentInfo* info = SetOpponentInfo::instance.get();
    // The in-game panel is optional; without it the opponent is still stored and the run still
    // starts.
    if (info) {
        if (info->opponentNameTextInGame) info->opponentNameTextInGame->text = opponentName;
        info->ShowFace(randomFaceNumber);
    }
    if (VSPanelAnimation) VSPanelAnimation->Play("VSPanelOut");
    if (info && info->OpponentInfoPanelInGame) info->OpponentInfoPanelInGame->SetActive(true);

    auto& prefs = runtime().system<engine::PlayerPrefs>();
    prefs.SetInt("AiFaceNumber", randomFaceNumber);
    prefs.SetString("AiName", opponentName);
    const int rank = prefs.GetInt("PlayerRank", 20000);
    // Keeps the opponent close to the player: a rank of 20000 gives 19980 to 20019.
    prefs.SetInt("OpponentRank", runtime().random().Range(rank - 20, rank + 20));

    // Comes after the preferences are written, so the stored face, name and rank are already those
    // of this opponent.
    if (info) info->ActiveOpponentInfo();
    if (GameManager::instance) GameManager::instance->StartTheGame();
}

void RandomOpponent::Fields(engine::FieldVisitor& v) {
    VISIT(v, boyNames);
    VISIT(v, girlNames);
    VISIT(v, opponentName);
    VISIT_INDEX(v, randomFaceNumber);
    VISIT(v, AIfaces);
    VISIT(v, playerFaces);
    VISIT(v, opponentNameText);
    VISIT(v, searchingText);
    VISIT(v, VSPanelAnimation);
}

void RandomOpponent::Methods(engine::MethodList& m) {
    METHOD(m, OpenSearch);
    METHOD(m, GenerateAIRandomFace);
    METHOD(m, GeneratePlayerRandomFace);
}
