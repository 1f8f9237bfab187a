/*
 * Keeps a row's rank as a number and rebuilds the label from it after each change, so later shifts
 * can count from the number instead of parsing text.
 */
#include "game/meta/PlayerRankInfo.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void PlayerRankInfo::SetPlayerRankAndName(int rank, const std::string& name, const std::string& flag) {
    Rank = rank;
    ShowRank();
    if (playerNameText) playerNameText->text = name;
    if (!flag.empty() && flagImage) flagImage->sprite = flag;
}

// A positive amount is a worse place: 1 turns "#20000" into "#20001".
void PlayerRankInfo::UpdateRank(int updateBy) {
    Rank += updateBy;
    ShowRank();
}

void PlayerRankInfo::ShowRank() {
    if (playerRank) playerRank->text = "#" + std::to_string(Rank);
}

void PlayerRankInfo::Fields(engine::FieldVisitor& v) {
    VISIT(v, Rank);
    VISIT(v, playerRank);
    VISIT(v, playerNameText);
    VISIT(v, flagImage);
    VISIT(v, GiftIcon);
}

void PlayerRankInfo::Methods(engine::MethodList& m) { METHOD(m, UpdateRank); }
