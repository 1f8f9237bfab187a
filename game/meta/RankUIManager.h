#pragma once
// The leaderboard between runs. The player's row stays in the middle while invented rows (random
// names and flags) scroll past it by this visit's number of places; rows that leave the band
// are recycled at the far end. Every GiftInterval ranks a gift row lies between two rank rows;
// crossing an open one pays a gift in the cycle coin, character, coin. The stored rank changes
// once per scroll, when it starts.

#include <string>
#include <vector>

#include "engine/core/SceneInstance.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Text;
}
class PlayerRankInfo;

class RankUIManager : public engine::SceneInstance<RankUIManager> {
    COMPONENT(RankUIManager)
public:
    static constexpr float kRowStep = 50;
    static constexpr float kBand = 250;

    int playerRank = 20000;
    int lastRewardedRank = 19700;
    int updateRank = 0;
    bool giftedLeaderboard = true;
    int GiftInterval = 200;
    int rankOfPanelNearToPlayer = 50;
    int upperLastAddedPanelScore = 0;
    int lowerLastAddedPanelScore = 0;
    int coinReward = 200;
    std::vector<std::string> randomNames;
    std::vector<std::string> AllFlags;  // sprite names
    std::vector<engine::Ref<engine::GameObject>> playerInfoPanels;
    std::vector<engine::Ref<engine::GameObject>> UpperRectTransforms;  // nearest first
    std::vector<engine::Ref<engine::GameObject>> LowerRectTransforms;  // nearest first
    engine::Ref<engine::GameObject> upperLastPanelTransform;
    engine::Ref<engine::GameObject> lowerLastPanelTransform;
    engine::Ref<engine::GameObject> removedPanel;
    std::vector<engine::Vector3> targetPositions;

    engine::Ref<engine::GameObject> fakeInfoPanelObject;  // its place is the player's place
    engine::Ref<engine::GameObject> giftPanelObject;
    engine::Ref<engine::GameObject> giftTakenPanelObject;
    engine::Ref<PlayerRankInfo> playerInfoPanel;
    engine::Ref<engine::Text> updateRankText;
    std::vector<engine::Ref<engine::GameObject>> nextMatchButton;
    std::vector<engine::Ref<engine::GameObject>> RankRewardBtton;
    std::vector<engine::Ref<engine::GameObject>> NoThanksRankReward;
    engine::Ref<engine::GameObject> GiftPanel;
    engine::Ref<engine::GameObject> GiftAnimationObject;
    engine::Ref<engine::GameObject> RareCharacterRewardParent;
    engine::Ref<engine::GameObject> CoinRewardParent;
    engine::Ref<engine::GameObject> AnimatedCoinParent;
    engine::Ref<engine::Text> coinRewardText;

    RankUIManager();
    void Start() override;

    // Opens the screen (it builds the board and climbs on its first frame).
    void OpenLadder();
    void UpdatePlayerRank(int var);
    void UpdateRank();
    void ActiveNextMatchButton();
    engine::GameObject& InstantiatePanel(int rank, float pos, bool setUpperAndLowerRef = false);
    engine::GameObject& InstantiateGiftPanel(int rank, float pos, bool setUpperAndLowerRef = false);
    std::string GetName();
    std::string GetFlag();

    // True while a scroll or its gift runs.
    bool Busy() const { return busy_; }

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    engine::Routine Slide(int target, bool climbing);
    // One frame of the player's row growing, the lower rows settling, the row shrinking back;
    // true when done.
    bool GrowStep();
    bool SettleStep();
    bool ShrinkStep();
    engine::Routine CheckReward();
    // Height of a row above (positive) or below the player's place.
    float Height(const engine::GameObject& row) const;
    void SetHeight(engine::GameObject& row, float height);
    void MoveRows(float dy);
    void RecycleMarkedRow(bool climbing);
    bool IsGiftRow(const engine::GameObject& row) const;
    void ShowPlayer(int rank);
    void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& list, bool shown);
    void SortIntoSide(engine::GameObject& row, bool setRefs, float pos);

    engine::Vector3 reference_{0, 0, 0};
    engine::Vector3 aim_{0, 0, 0};
    bool busy_ = false;
    bool giftLogged_ = false;
};
