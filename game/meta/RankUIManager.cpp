/*
 * Builds a column of rank rows around the player's fixed row and animates a change of rank by
 * sliding the column past it. Start lays out the rows and calls UpdatePlayerRank, which runs the
 * coroutine Slide and after it CheckReward. Positions are heights relative to reference_, with the
 * player at 0, and each row is held in playerInfoPanels and, by the sign of its height, in the
 * upper or lower list. New rows join at the far ends, so on the side the player moves towards the
 * front of the list is the next row to pass. A smaller rank number is a better place, so climbing
 * lowers it.
 */
#include "game/meta/RankUIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/meta/DollShopManager.h"
#include "game/meta/PlayerRankInfo.h"

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

namespace {

void Show(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

// Erasing this way keeps the order of the remaining rows, which the code that reads front() as the
// next row depends on.
void Remove(std::vector<Ref<GameObject>>& list, const GameObject* row) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == row; }),
               list.end());
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* row) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& r) { return r.get() == row; });
}

// Called once a frame with a fixed fraction, this eases out: each call covers the same share of
// what is left.
float Toward(float from, float to, float fraction) { return from + (to - from) * fraction; }

}  // namespace

RankUIManager::RankUIManager()
    : randomNames{"Liam",     "Noah",     "Oliver",  "Ethan",    "William",  "Elijah",   "James",     "Benjamin",
                  "Lucas",    "Mason",    "Olivia",  "Emma",     "Ava",      "Sophia",   "Isabella",  "Charlotte",
                  "Amelia",   "Mia",      "Harper",  "Evelyn",   "Joy",      "Dusti",    "Mayme",     "Dalia",
                  "Jesse",    "Marcia",   "Hana",    "Forest",   "Rex",      "Evelyn",   "Kali",      "Onita",
                  "Sharla",   "Lisha",    "Luciano", "Latrisha", "Johnna",   "Kate",     "Tammi",     "Simona",
                  "Rocky",    "Maria",    "Christa", "Ashlee",   "Syble",    "Lakia",    "Alma",      "Marilyn",
                  "Daphne",   "Mirella",  "Lai",     "Melonie",  "Rose",     "Yvette",   "Meredith",  "Rosalee",
                  "Mirna",    "Lashunda", "Antony",  "Otha",     "Florencia", "Augustine", "Sabrina", "Kathey",
                  "Sona",     "Lajuana"} {}



void RankUIManager::OpenLadder() { gameObject().SetActive(true); }

// ---- the board -----------------------------------------------------------------------------------

float RankUIManager::Height(const GameObject& row) const { return row.transform().localPosition().y - reference_.y; }

void RankUIManager::SetHeight(GameObject& row, float height) {
    Vector3 p = row.transform().localPosition();
    p.y = reference_.y + height;
    row.transform().SetLocalPosition(p);
}

// Gift rows are recognised by having no rank component, so a gift template must not carry one.
bool RankUIManager::IsGiftRow(const GameObject& row) const { return row.GetComponent<PlayerRankInfo>() == nullptr; }

void RankUIManager::SortIntoSide(GameObject& row, bool setRefs, float pos) {
    playerInfoPanels.emplace_back(&row);
    // The row template is switched off at the end of Start, so rows cloned from it later need
    // switching on here.
    row.SetActive(true);
    // The far end of the side the row was added to; the other side keeps its own end, so a
    // later scroll the other way still attaches its rows where they belong.
    if (setRefs) (pos > 0 ? upperLastPanelTransform : lowerLastPanelTransform) = &row;
    // A row at height 0 exactly would join neither list, because that place belongs to the player.
    if (Height(row) > 0) UpperRectTransforms.emplace_back(&row);
    else if (Height(row) < 0) LowerRectTransforms.emplace_back(&row);
}

GameObject& RankUIManager::InstantiateGiftPanel(int rank, float pos, bool setUpperAndLowerRef) {
    // A gift is open only above the player and only for a rank better than the last rewarded one.
    // With lastRewardedRank at 19790, the gift at 19800 shows as taken and the one at 19600 as
    // open.
    const bool open = pos > 0 && rank < lastRewardedRank;
    GameObject* tmpl = (open ? giftPanelObject : giftTakenPanelObject).get();
    // If the wanted template is not set the other one stands in, and with neither an empty object
    // still fills the place, so the spacing holds.
    if (!tmpl) tmpl = giftPanelObject ? giftPanelObject.get() : giftTakenPanelObject.get();
    engine::Transform* parent = tmpl ? tmpl->transform().parent() : &transform();
    GameObject& row = tmpl ? scene().Instantiate(*tmpl, parent) : scene().CreateGameObject("Gift", parent);
    SetHeight(row, pos);
    SortIntoSide(row, setUpperAndLowerRef, pos);
    return row;
}

GameObject& RankUIManager::InstantiatePanel(int rank, float pos, bool setUpperAndLowerRef) {
    const bool giftStep = giftedLeaderboard && GiftInterval > 0 && rank % GiftInterval == 0;
    // A gift row sits directly under the row of its rank on both sides. Above the player that
    // means the gift comes first and the rank row moves one step further out; below, the rank row
    // comes first and the gift follows.
    if (giftStep && rank < 20000 && pos > 0) {
        InstantiateGiftPanel(rank, pos, true);
        pos += kRowStep;
    }
    engine::Transform* parent = fakeInfoPanelObject ? fakeInfoPanelObject->transform().parent() : &transform();
    GameObject& row = fakeInfoPanelObject ? scene().Instantiate(*fakeInfoPanelObject, parent)
                                          : scene().CreateGameObject("Rank", parent);
    SetHeight(row, pos);
    if (auto* info = row.GetComponent<PlayerRankInfo>()) info->SetPlayerRankAndName(rank, GetName(), GetFlag());
    else row.AddComponent<PlayerRankInfo>().SetPlayerRankAndName(rank, GetName(), GetFlag());
    (pos > 0 ? upperLastAddedPanelScore : lowerLastAddedPanelScore) = rank;
    SortIntoSide(row, setUpperAndLowerRef, pos);
    // Has to follow the sorting of the rank row, so that the gift row ends up as the lower end and
    // as the last entry of playerInfoPanels, where Start looks for it.
    if (giftStep && rank <= 20000 && pos < 0) InstantiateGiftPanel(rank, pos - kRowStep, true);
    return row;
}

std::string RankUIManager::GetName() {
    if (randomNames.empty()) return {};
    return randomNames[runtime().random().Range(0, static_cast<int>(randomNames.size()))];
}

std::string RankUIManager::GetFlag() {
    if (AllFlags.empty()) return {};
    return AllFlags[runtime().random().Range(0, static_cast<int>(AllFlags.size()))];
}

void RankUIManager::Start() {
    // The template's place marks height 0, so it must be read before any row is positioned.
    if (fakeInfoPanelObject) reference_ = fakeInfoPanelObject->transform().localPosition();
    if (GameManager::instance) updateRank = GameManager::instance->updatePlayerRank;
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    if (!prefs.HasKey("PlayerRank")) prefs.SetInt("PlayerRank", playerRank);
    playerRank = prefs.GetInt("PlayerRank");
    // On a first start the player's own rank counts as already rewarded, so only gifts at better
    // ranks are open.
    if (!prefs.HasKey("lastRewardedRank")) prefs.SetInt("lastRewardedRank", playerRank);
    lastRewardedRank = prefs.GetInt("lastRewardedRank");
    // The interval is used as a divisor below and must not be zero.
    if (GiftInterval <= 0) GiftInterval = 200;

    const auto giftStep = [&](int rank) { return giftedLeaderboard && rank % GiftInterval == 0 ? 1 : 0; };
    int steps = 0;
    // steps counts the places already used, gift rows included. For player rank 19802 and an
    // interval of 200, rank 19801 lies 1 step up, the gift 2, rank 19800 3 and rank 19799 4.
    for (int k = 1; k <= 5; ++k) {
        const int rank = playerRank - k;
        upperLastPanelTransform = &InstantiatePanel(rank, kRowStep * (steps + 1));
        steps += 1 + giftStep(rank);
    }
    steps = 0;
    // When the player's own rank is a gift rank, its gift row takes the first place below and
    // pushes the others down by one.
    if (giftedLeaderboard && playerRank <= 19999 && playerRank % GiftInterval == 0) {
        InstantiateGiftPanel(playerRank, -kRowStep);
        steps = 1;
    }
    GameObject* last = nullptr;
    for (int k = 1; k <= 5; ++k) {
        const int rank = playerRank + k;
        const float pos = -kRowStep * (steps + 1);
        last = &InstantiatePanel(rank, pos);
        if (giftStep(rank) && rank <= 20000) last = playerInfoPanels.back().get();  // its gift row below
        steps += 1 + giftStep(rank);
    }
    lowerLastPanelTransform = last;
    if (playerInfoPanel) {
        playerInfoPanel->SetPlayerRankAndName(playerRank, "You");
        Show(playerInfoPanel->GiftIcon, false);
    }
    // Hidden only now, after the first rows have been cloned from it.
    if (fakeInfoPanelObject) fakeInfoPanelObject->SetActive(false);
    UpdatePlayerRank(updateRank);
}

// ---- scrolling -----------------------------------------------------------------------------------

void RankUIManager::UpdatePlayerRank(int var) {
    if (updateRankText) updateRankText->text = var >= 0 ? "+" + std::to_string(var) : std::to_string(var);
    busy_ = true;
    giftLogged_ = false;
    // A positive amount is a climb and is subtracted: from 20000, +30 leads to 19970 and -5 to
    // 20005. Zero is treated as a climb that gains nothing.
    StartCoroutine(Slide(playerRank - var, var >= 0));
}

// Plays another slide by the same amount, starting from the rank reached so far.
void RankUIManager::UpdateRank() {
    ShowAll(RankRewardBtton, false);
    ShowAll(NoThanksRankReward, false);
    UpdatePlayerRank(updateRank);
}

void RankUIManager::ActiveNextMatchButton() { ShowAll(nextMatchButton, true); }

void RankUIManager::ShowAll(const std::vector<Ref<GameObject>>& list, bool shown) {
    for (const auto& go : list) Show(go, shown);
}

void RankUIManager::ShowPlayer(int rank) {
    if (playerInfoPanel) playerInfoPanel->SetPlayerRankAndName(rank, "You");
}

void RankUIManager::MoveRows(float dy) {
    // The loop changes only the two side lists, not the list it walks. If several rows are past
    // the band, the last one found is marked; the others stay outside and get their turn in later
    // frames.
    for (const auto& ref : playerInfoPanels) {
        GameObject* row = ref.get();
        if (!row) continue;
        SetHeight(*row, Height(*row) + dy);
        const float h = Height(*row);
        // Only the side the rows leave by: rows just added at the far end stay.
        if (dy < 0 ? h < -kBand : h > kBand) removedPanel = row;
        // A row that crosses height 0 has passed the player and changes sides.
        if (dy < 0 && h < 0 && Contains(UpperRectTransforms, row)) {
            Remove(UpperRectTransforms, row);
            LowerRectTransforms.emplace_back(row);
        } else if (dy > 0 && h > 0 && Contains(LowerRectTransforms, row)) {
            Remove(LowerRectTransforms, row);
            UpperRectTransforms.emplace_back(row);
        }
    }
}

void RankUIManager::RecycleMarkedRow(bool climbing) {
    GameObject* row = removedPanel.get();
    removedPanel = nullptr;
    if (!row) return;
    // The row leaves all three lists before it is destroyed, so none of them is left holding it.
    Remove(playerInfoPanels, row);
    Remove(UpperRectTransforms, row);
    Remove(LowerRectTransforms, row);
    scene().Destroy(*row);
    if (climbing) {
        const float at = upperLastPanelTransform ? Height(*upperLastPanelTransform) : kBand;
        // Continues both the rank and the spacing from the far end, so the column has no gap. If
        // the new rank is a gift rank, this adds two rows.
        InstantiatePanel(upperLastAddedPanelScore - 1, at + kRowStep, true);
    } else {
        const float at = lowerLastPanelTransform ? Height(*lowerLastPanelTransform) : -kBand;
        InstantiatePanel(lowerLastAddedPanelScore + 1, at - kRowStep, true);
    }
}

bool RankUIManager::GrowStep() {
    if (!playerInfoPanel) return true;
    engine::Transform& t = playerInfoPanel->transform();
    Vector3 s = t.localScale();
    s = {Toward(s.x, 1.3f, 0.1f), Toward(s.y, 1.3f, 0.1f), Toward(s.z, 1.0f, 0.1f)};
    t.SetLocalScale(s);
    // Growing from 1, the gap of 0.3 shrinks by a tenth a frame and falls below 0.1 in the
    // eleventh. With no player row the step reports done at once, or the wait would not end.
    return 1.3f - s.x < 0.1f;
}

// The ladder slides past the player's row until the target rank: its rows move down while the
// player climbs and up while the player falls, each row that leaves the band reappearing at
// the far end.
engine::Routine RankUIManager::Slide(int target, bool climbing) {
    const int start = playerRank;
    ShowPlayer(playerRank);
    co_await engine::WaitForSeconds(2);
    float speed = 200;
    // The new rank is stored before the animation, so the result does not depend on the slide
    // running to its end.
    runtime().system<engine::PlayerPrefs>().SetInt("PlayerRank", target);
    co_await engine::WaitForEndOfFrame();
    co_await engine::WaitUntil([this] { return GrowStep(); });
    // The rows the player moves towards.
    const std::vector<engine::Ref<GameObject>>& ahead = climbing ? UpperRectTransforms : LowerRectTransforms;
    float timer = 0;
    for (;;) {
        co_await engine::NextFrame();
        // Moves by the fixed time step, so a long frame does not make the rows jump. The stop test
        // below looks for one exact rank, so a single move should stay smaller than the row
        // spacing.
        MoveRows((climbing ? -speed : speed) * time().fixedDeltaTime());
        GameObject* first = ahead.empty() ? nullptr : ahead.front().get();
        int r = rankOfPanelNearToPlayer;
        // While a gift row or nothing is next, the rank read last stays in force.
        if (first && !IsGiftRow(*first)) r = rankOfPanelNearToPlayer = first->GetComponent<PlayerRankInfo>()->Rank;
        // A climb stops under the row of the rank above the target, a fall on the target's row.
        if (climbing ? target - r == 1 : r == target) {
            playerRank = target;
            break;
        }
        // The last ten places of a climb slow down; a fall runs at full speed.
        const bool fast = !climbing || r - target > 9;
        // Speed closes part of the gap to its goal each frame: from 200 the first fast frame gives
        // 200 + 1500 * 0.07 = 305.
        speed += ((fast ? 1700.0f : 200.0f) - speed) * (fast ? 0.07f : 0.085f);
        // The icon switched on here is also the flag by which CheckReward decides on a reward.
        if (climbing && first && IsGiftRow(*first) && first->tag() == "Gift") {
            if (playerInfoPanel) Show(playerInfoPanel->GiftIcon, true);
            if (!giftLogged_) runtime().log().Info("Get gift .........." + first->name());
            giftLogged_ = true;
        }
        RecycleMarkedRow(climbing);
        timer += time().deltaTime();
        // Only the number on display runs through here; the exact target is set at the stop. At
        // 20000 with target 19970 and the timer at 1 second, a tenth of the way is 3 places,
        // giving 19997. As playerRank changes on the way, start was saved beforehand.
        playerRank = static_cast<int>(playerRank + (target - playerRank) * engine::Mathf::Clamp01(timer / 10));
        ShowPlayer(playerRank);
    }
    // The loop left before its own recycling, so a row marked by the last move is still waiting.
    RecycleMarkedRow(climbing);
    // A climb that gained no place passed no row: the rows below keep their ranks.
    const bool moved = !climbing || target != start;
    targetPositions.clear();
    // Entries match the lower list by index, which is why a missing row still gets a placeholder.
    for (const auto& row : LowerRectTransforms)
        targetPositions.push_back(row ? row->transform().localPosition() - Vector3(0, kRowStep, 0) : Vector3{});
    co_await engine::WaitForSeconds(1);
    co_await engine::NextFrame();
    if (moved) co_await engine::WaitUntil([this] { return SettleStep(); });
    // Read after the lower rows have settled: on a fall the front one has just moved down a step,
    // and the place it left is the player's.
    GameObject* first = ahead.empty() ? nullptr : ahead.front().get();
    if (!first) aim_ = reference_;
    else if (climbing) aim_ = first->transform().localPosition() - Vector3(0, kRowStep, 0);
    else aim_ = first->transform().localPosition() + Vector3(0, kRowStep, 0);
    if (!climbing) runtime().log().Info("Continue");
    StartCoroutine(CheckReward());
}

// Lower rows step down one place and one rank, making room for the player's row.
bool RankUIManager::SettleStep() {
    if (!LowerRectTransforms.empty() && LowerRectTransforms.front() && !targetPositions.empty()) {
        // All lower rows move at the same speed, so the distance left for the first one stands for
        // all of them.
        const float above = LowerRectTransforms.front()->transform().localPosition().y - targetPositions.front().y;
        if (above >= 1) {
            for (const auto& row : LowerRectTransforms)
                if (row) SetHeight(*row, Height(*row) - 100 * time().deltaTime());
            return false;
        }
    }
    // Within one unit of the goal the rows snap to their exact places. This part runs once per
    // slide, since it ends the wait, so each rank goes up by one only once.
    for (size_t i = 0; i < LowerRectTransforms.size() && i < targetPositions.size(); ++i) {
        GameObject* row = LowerRectTransforms[i].get();
        if (!row) continue;
        row->transform().SetLocalPosition(targetPositions[i]);
        if (auto* info = row->GetComponent<PlayerRankInfo>()) info->UpdateRank(1);
    }
    ShowPlayer(playerRank);
    return true;
}

bool RankUIManager::ShrinkStep() {
    if (!playerInfoPanel) return true;
    engine::Transform& t = playerInfoPanel->transform();
    Vector3 s = t.localScale();
    s = {Toward(s.x, 1, 0.1f), Toward(s.y, 1, 0.1f), Toward(s.z, 1, 0.1f)};
    t.SetLocalScale(s);
    const Vector3 p = t.localPosition();
    // Only the height changes. It halves its distance every frame, so the player's row is
    // practically in place well before the scale has shrunk back.
    t.SetLocalPosition({p.x, Toward(p.y, aim_.y, 0.5f), p.z});
    return s.x - 1 < 0.03f;
}

engine::Routine RankUIManager::CheckReward() {
    co_await engine::WaitUntil([this] { return ShrinkStep(); });
    co_await engine::WaitForSeconds(0);
    // Without a gift the next match is offered straight away and the ladder is free again.
    const bool gift = playerInfoPanel && playerInfoPanel->GiftIcon && playerInfoPanel->GiftIcon->activeSelf();
    if (!gift) {
        ShowAll(nextMatchButton, true);
        busy_ = false;
        co_return;
    }
    auto& prefs = runtime().system<engine::PlayerPrefs>();
    if (!prefs.HasKey("PlayerRankReward")) prefs.SetInt("PlayerRankReward", 1);
    // Closes the gifts from this rank downwards: a board built later shows them as taken.
    prefs.SetInt("lastRewardedRank", playerRank);
    Show(GiftPanel, true);
    Show(GiftAnimationObject, true);
    co_await engine::WaitForSeconds(2);
    Show(GiftAnimationObject, false);
    const int r = prefs.GetInt("PlayerRankReward");
    // The character gift is a random locked legendary skin; with none left it pays coins.
    const int skin = r == 2 && DollShopManager::instance ? DollShopManager::instance->UnlockRareSkinInRankSystem()
                                                         : DollShopManager::kNoSkin;
    if (r == 2 && skin != DollShopManager::kNoSkin) {
        Show(RareCharacterRewardParent, true);
        runtime().log().Info("Rank Reward : Character");
        // Moves on to the coin stage, the same value the coin branch reaches from 2 when no skin
        // was left.
        prefs.SetInt("PlayerRankReward", 3);
        DollShopManager::instance->SetUnlockedUIAtStart();
        DollShopManager::instance->ActiveRareSkin(skin);
        co_await engine::WaitForSeconds(2);
    } else {
        if (coinRewardText) coinRewardText->text = "+" + std::to_string(coinReward);
        Show(CoinRewardParent, true);
        co_await engine::WaitForSeconds(1);
        Show(AnimatedCoinParent, true);
        if (GameManager::instance) GameManager::instance->AddCoinRankReward(coinReward);
        runtime().log().Info("Rank Reward : Coin");
        // Steps to the next stage and wraps: 1 gives 2, 2 gives 3, and 3 would give 4 and so
        // returns to 1.
        prefs.SetInt("PlayerRankReward", r + 1 >= 4 ? 1 : r + 1);
        co_await engine::WaitForSeconds(2);
    }
    Show(GiftPanel, false);
    ShowAll(nextMatchButton, true);
    // Cleared last, so the ladder counts as busy for the whole slide and reward.
    busy_ = false;
}

void RankUIManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, playerRank);
    VISIT(v, lastRewardedRank);
    VISIT(v, updateRank);
    VISIT(v, giftedLeaderboard);
    VISIT(v, GiftInterval);
    VISIT(v, rankOfPanelNearToPlayer);
    VISIT(v, upperLastAddedPanelScore);
    VISIT(v, lowerLastAddedPanelScore);
    VISIT(v, coinReward);
    VISIT(v, randomNames);
    VISIT(v, AllFlags);
    VISIT(v, playerInfoPanels);
    VISIT(v, UpperRectTransforms);
    VISIT(v, LowerRectTransforms);
    VISIT(v, upperLastPanelTransform);
    VISIT(v, lowerLastPanelTransform);
    VISIT(v, removedPanel);
    VISIT(v, fakeInfoPanelObject);
    VISIT(v, giftPanelObject);
    VISIT(v, giftTakenPanelObject);
    VISIT(v, playerInfoPanel);
    VISIT(v, updateRankText);
    VISIT(v, nextMatchButton);
    VISIT(v, RankRewardBtton);
    VISIT(v, NoThanksRankReward);
    VISIT(v, GiftPanel);
    VISIT(v, GiftAnimationObject);
    VISIT(v, RareCharacterRewardParent);
    VISIT(v, CoinRewardParent);
    VISIT(v, AnimatedCoinParent);
    VISIT(v, coinRewardText);
}

void RankUIManager::Methods(engine::MethodList& m) {
    METHOD(m, OpenLadder);
    METHOD(m, UpdatePlayerRank);
    METHOD(m, UpdateRank);
    METHOD(m, ActiveNextMatchButton);
}
