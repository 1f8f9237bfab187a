/*
 * Compares the current level number with the one stored when the ladder was last opened, and
 * offers the ladder while the current one is higher. Start sets the button from that test, and
 * OpenLadder repeats the test before it uses the offer up.
 */
#include "game/meta/RankLadderOffer.h"

#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/flow/GameManager.h"
#include "game/meta/RankUIManager.h"

namespace {
constexpr const char* kRankedLevel = "RankedLevel";
}

void RankLadderOffer::Start() {
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    // A first start has won nothing yet.
    if (!prefs.HasKey(kRankedLevel) && GameManager::instance) prefs.SetInt(kRankedLevel, GameManager::instance->levelNumber);
    if (offerButton) offerButton->SetActive(Offered());
}

bool RankLadderOffer::Offered() const {
    const GameManager* gm = GameManager::instance.get();
    // With no stored level the default is the current one, which is not greater than itself, so
    // nothing is offered.
    return gm && gm->gameState == GameManager::GameState::HomeScreen &&
           gm->levelNumber > runtime().system<engine::PlayerPrefs>().GetInt(kRankedLevel, gm->levelNumber);
}

void RankLadderOffer::OpenLadder() {
    if (!Offered() || !ladder) return;
    // Storing the level turns Offered false until levelNumber grows again.
    runtime().system<engine::PlayerPrefs>().SetInt(kRankedLevel, GameManager::instance->levelNumber);
    if (offerButton) offerButton->SetActive(false);
    ladder->OpenLadder();
}

void RankLadderOffer::Fields(engine::FieldVisitor& v) {
    VISIT(v, offerButton);
    VISIT(v, ladder);
}

void RankLadderOffer::Methods(engine::MethodList& m) { METHOD(m, OpenLadder); }
