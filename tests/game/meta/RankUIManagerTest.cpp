// The rank ladder on the shipped screen: where the climb or descent stops, the stored rank, the
// gift rows it creates and crosses, and the gift cycle coin, character, coin.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/PlayerPrefs.h"
#include "game/meta/DollShopManager.h"
#include "game/meta/PlayerRankInfo.h"
#include "game/meta/RankUIManager.h"
#include "tests/support/MetaWorld.h"

using metatest::MetaWorld;

namespace {

constexpr const char* kRankButton = "/PlayPanel/RankButton";
constexpr const char* kNextMatch = "/RankLadder/Screen/NextMatchButton";

// One visit: the stored rank and last gift as given (-1: not stored), the ladder offered after a
// won level, opened with `places`; runs until the next-match button shows.
RankUIManager& Visit(MetaWorld& w, int stored, int lastRewarded, int places) {
    if (stored >= 0) w.prefs().SetInt("PlayerRank", stored);
    if (lastRewarded >= 0) w.prefs().SetInt("lastRewardedRank", lastRewarded);
    w.prefs().SetInt("RankedLevel", 0);
    w.Reload();
    w.gm().updatePlayerRank = places;
    EXPECT_TRUE(w.Tap(kRankButton));
    EXPECT_TRUE(w.RunUntil([&] { return w.Shown(kNextMatch); }, 40)) << "the scroll never ended";
    return *RankUIManager::instance;
}

// The rank of the rank row nearest to the player's place on one side.
int NearestRank(const std::vector<engine::Ref<engine::GameObject>>& rows) {
    int rank = -1;
    float best = 1e9f;
    for (const auto& r : rows) {
        auto* info = r ? r->GetComponent<PlayerRankInfo>() : nullptr;
        const float d = info ? std::abs(r->transform().localPosition().y) : 1e9f;
        if (d < best) best = d, rank = info->Rank;
    }
    return rank;
}

bool HasGiftRowOf(RankUIManager& ladder, float between, float and_) {
    for (const auto& r : ladder.playerInfoPanels) {
        if (!r || r->GetComponent<PlayerRankInfo>()) continue;
        const float y = r->transform().localPosition().y;
        if (y > between && y < and_) return true;
    }
    return false;
}

}  // namespace

TEST(RankUIManager, ClimbsAndDescendsToTheRightRank) {
    struct Case {
        const char* what;
        int stored;  // -1: a first visit
        int places;
        int rank;    // stored and shown afterwards
        int above;   // the rank row just above the player
    };
    const Case cases[] = {
        {"first visit, 30 up", -1, 30, 19970, 19969},
        {"0 places: stops at once", 19500, 0, 19500, 19499},
        {"from 20010 by 20", 20010, 20, 19990, 19989},
        {"descent by 15", 19970, -15, 19985, 19984},
    };
    MetaWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RankUIManager& ladder = Visit(w, c.stored, c.stored < 0 ? -1 : 19000, c.places);
        EXPECT_EQ(w.prefs().GetInt("PlayerRank"), c.rank);
        EXPECT_EQ(ladder.playerRank, c.rank);
        EXPECT_EQ(w.TextOf("/RankLadder/Screen/Board/PlayerRow/Rank"), "#" + std::to_string(c.rank));
        EXPECT_EQ(NearestRank(ladder.UpperRectTransforms), c.above);
        EXPECT_EQ(NearestRank(ladder.LowerRectTransforms), c.rank + 1) << "rows below moved down one rank";
        EXPECT_EQ(w.TextOf("/RankLadder/Screen/Change"), (c.places >= 0 ? "+" : "") + std::to_string(c.places));
        EXPECT_FALSE(w.Shown("/RankLadder/Screen/Board/PlayerRow/GiftIcon"));
        EXPECT_FALSE(w.Shown("/RankLadder/Screen/GiftPanel"));
        // Rows stay within the band, so the board never runs dry.
        EXPECT_GE(ladder.UpperRectTransforms.size(), 4u);
        EXPECT_GE(ladder.LowerRectTransforms.size(), 4u);
    }
}

// The gift of rank 20000 lies above 20001 only for ranks below 20000; the ladder is offered
// once per won level.
TEST(RankUIManager, GiftRowsAndTheOffer) {
    MetaWorld w;
    EXPECT_FALSE(w.Shown(kRankButton)) << "nothing won yet";
    w.prefs().SetInt("PlayerRank", 20010);
    w.prefs().SetInt("RankedLevel", 0);
    w.Reload();
    w.gm().updatePlayerRank = 0;
    ASSERT_TRUE(w.Tap(kRankButton));
    w.Run(0.2f);
    RankUIManager& ladder = *RankUIManager::instance;
    for (const auto& r : ladder.playerInfoPanels) EXPECT_TRUE(r->GetComponent<PlayerRankInfo>() != nullptr);
    w.Reload();
    EXPECT_FALSE(w.Shown(kRankButton)) << "taken for this level";

    // From 19805: the open gift of 19800 sits between 19800 and 19801, four rows up.
    w.prefs().SetInt("PlayerRank", 19805);
    w.prefs().SetInt("lastRewardedRank", 19805);
    w.prefs().SetInt("RankedLevel", 0);
    w.Reload();
    w.gm().updatePlayerRank = 0;
    ASSERT_TRUE(w.Tap(kRankButton));
    w.Run(0.2f);
    EXPECT_TRUE(HasGiftRowOf(*RankUIManager::instance, 4.5f * 50 - 1, 4.5f * 50 + 51));
}

// Six gifts in a row: coin, character, coin, coin, character, coin. A coin gift pays 200; a
// character gift unlocks and puts on a locked legendary skin.
TEST(RankUIManager, GiftCycleOverSixGifts) {
    MetaWorld w;
    w.prefs().SetInt("PlayerRank", 19810);
    int rank = 19810;
    const int expectedReward[] = {2, 3, 1, 2, 3, 1};
    const bool character[] = {false, true, false, false, true, false};
    for (int gift = 0; gift < 6; ++gift) {
        SCOPED_TRACE("gift " + std::to_string(gift));
        const int coins = w.gm().coinCount;
        DollShopManager::instance->legendarySkinsUnlockData = {1, 0, 0, 0, 0, 0};
        DollShopManager::instance->SaveData();
        Visit(w, rank, rank, 20);
        rank -= 20;
        EXPECT_EQ(w.prefs().GetInt("PlayerRankReward"), expectedReward[gift]);
        EXPECT_EQ(w.prefs().GetInt("lastRewardedRank"), rank);
        w.Run(2.5f);  // the coin count settles
        int unlocked = 0;
        for (int v : DollShopManager::instance->legendarySkinsUnlockData) unlocked += v;
        if (character[gift]) {
            EXPECT_EQ(unlocked, 2);
            EXPECT_EQ(w.gm().coinCount, coins);
            EXPECT_GE(w.prefs().GetInt("SelectedSkin"), 1);
        } else {
            EXPECT_EQ(unlocked, 1);
            EXPECT_EQ(w.gm().coinCount, coins + 200);
        }
        rank = (rank - 200 + 20) / 200 * 200 + 10;  // 10 places below the next gift
    }
}
