// The doll skin shop on the shipped screens: buying a random legendary skin, choosing a skin,
// the rare skins by rewarded ad, the rare-doll offer at level end, and the unlock lists kept in
// "/dsD" across scene loads and restarts.

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/platform/PlayerPrefs.h"
#include "game/flow/DataHolder.h"
#include "game/meta/DollShopManager.h"
#include "game/player/SkinActivator.h"
#include "tests/engine/platform/DotNetCheck.h"
#include "tests/support/MetaWorld.h"

using metatest::MetaWorld;

namespace {

constexpr const char* kShopButton = "/HUD/Home/ShopButton";
constexpr const char* kBuy = "/SkinShop/Shop/LegendaryPanel/BuyButton";

DollShopManager& Shop() { return *DollShopManager::instance; }

std::string SkinPath(int skin, const std::string& child = "") {
    const std::string panel = skin < DollShopManager::kLegendaryCount ? "LegendaryPanel" : "RarePanel";
    return "/SkinShop/Shop/" + panel + "/Skin" + std::to_string(skin) + (child.empty() ? "" : "/" + child);
}

int Unlocked(const std::vector<int>& list) { return std::accumulate(list.begin(), list.end(), 0); }

// The legendary list as "/dsD" holds it now.
std::vector<int> StoredLegendary(MetaWorld& w) {
    std::ifstream in(w.dataDir / "dsD", std::ios::binary);
    const DataHolder d = DataHolder::Deserialize(std::string(std::istreambuf_iterator<char>(in), {}));
    return d.legendarySkinsUnlockData ? *d.legendarySkinsUnlockData : std::vector<int>{};
}

// Opens the shop and waits for it to slide in.
void OpenShop(MetaWorld& w) {
    ASSERT_TRUE(w.Tap(kShopButton));
    w.Run(0.6f);
    ASSERT_TRUE(w.Shown("/SkinShop/Shop/LegendaryPanel"));
}

}  // namespace

TEST(DollShopManager, BuyingPaysTheFirstPriceOnceWearsTheSkinAndKeepsIt) {
    MetaWorld w;
    EXPECT_EQ(Shop().legendarySkinsUnlockData, (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.prefs().GetInt("SelectedSkin", -1), 0);
    w.gm().AddCoin(750, true);
    OpenShop(w);
    EXPECT_EQ(w.TextOf(kBuy + std::string("/Price")), "750");
    EXPECT_TRUE(w.Shown(kBuy + std::string("/Indicator")));

    ASSERT_TRUE(w.Tap(kBuy));
    EXPECT_EQ(w.gm().coinCount, 0);
    EXPECT_EQ(Unlocked(Shop().legendarySkinsUnlockData), 2);
    const int bought = w.prefs().GetInt("SelectedSkin");
    ASSERT_GE(bought, 1);
    ASSERT_LE(bought, 5);
    EXPECT_EQ(Shop().legendarySkinsUnlockData[bought], 1);
    EXPECT_EQ(StoredLegendary(w), Shop().legendarySkinsUnlockData) << "saved at once";
    EXPECT_FALSE(w.Pressable(kBuy)) << "no second purchase during the reveal";

    w.Run(4.0f + 0.5f + 1.0f + 0.1f);
    EXPECT_FALSE(w.Shown(SkinPath(bought, "Cover")));
    EXPECT_TRUE(w.Shown(SkinPath(bought, "Selected")));
    EXPECT_FALSE(w.Shown(SkinPath(0, "Selected")));
    EXPECT_EQ(w.TextOf(kBuy + std::string("/Price")), std::to_string(Shop().dollPrices[1]));
    EXPECT_FALSE(w.Pressable(kBuy)) << "0 coins cannot pay the next price";
    EXPECT_FALSE(w.Shown(kBuy + std::string("/Indicator")));

    // Wearing an owned skin costs nothing; a locked one cannot be worn.
    w.gm().AddCoin(100, true);
    ASSERT_TRUE(w.Tap(SkinPath(0)));
    EXPECT_EQ(w.prefs().GetInt("SelectedSkin"), 0);
    ASSERT_TRUE(w.Tap(SkinPath(bought)));
    EXPECT_EQ(w.prefs().GetInt("SelectedSkin"), bought);
    const int locked = bought == 1 ? 2 : 1;
    w.Tap(SkinPath(locked));
    EXPECT_EQ(w.prefs().GetInt("SelectedSkin"), bought);
    EXPECT_EQ(w.gm().coinCount, 100);

    // Not enough coins: refused even when asked for without the button.
    Shop().ClickOnRandomUnlock();
    EXPECT_EQ(w.gm().coinCount, 100);
    EXPECT_EQ(Unlocked(Shop().legendarySkinsUnlockData), 2);

    // A new scene and a new start read the same lists back; the doll wears the bought skin.
    const std::vector<int> owned = Shop().legendarySkinsUnlockData;
    for (const char* how : {"reload", "restart"}) {
        SCOPED_TRACE(how);
        if (std::string(how) == "reload") w.Reload();
        else w.Start();
        EXPECT_EQ(Shop().legendarySkinsUnlockData, owned);
        EXPECT_EQ(w.prefs().GetInt("SelectedSkin"), bought);
        EXPECT_TRUE(static_cast<bool>(Shop().skinActivator));
        EXPECT_EQ(w.gm().coinCount, 100);
    }
    w.Run(0.1f);
    EXPECT_FALSE(w.Find(SkinPath(bought, "Cover")).activeSelf());
    EXPECT_TRUE(w.Find(SkinPath(locked, "Cover")).activeSelf());
}

// Five purchases at the five prices, each skin once; then nothing is left to buy.
TEST(DollShopManager, FivePurchasesPayTheFivePricesAndThenTheButtonIsOff) {
    MetaWorld w;
    const std::vector<int> prices = Shop().dollPrices;
    const int total = std::accumulate(prices.begin(), prices.begin() + 5, 0);
    w.gm().AddCoin(total + 10, true);
    OpenShop(w);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int before = w.gm().coinCount;
        ASSERT_TRUE(w.Tap(kBuy));
        EXPECT_EQ(before - w.gm().coinCount, prices[i]);
        EXPECT_EQ(Unlocked(Shop().legendarySkinsUnlockData), 2 + i);
        // The last one has nothing to cycle through: it shows after 0.5 s and 1 s more.
        w.Run(i == 4 ? 1.6f : 5.6f);
    }
    EXPECT_EQ(Shop().legendarySkinsUnlockData, (std::vector<int>(6, 1)));
    EXPECT_FALSE(w.Pressable(kBuy));
    Shop().ClickOnRandomUnlock();
    EXPECT_EQ(w.gm().coinCount, 10);
    EXPECT_EQ(Shop().UnlockRareSkinInRankSystem(), DollShopManager::kNoSkin);
    EXPECT_EQ(Shop().legendarySkinsUnlockData, (std::vector<int>(6, 1)));
}

TEST(DollShopManager, RareSkinByRewardedAdFromTheShop) {
    MetaWorld w;
    OpenShop(w);
    ASSERT_TRUE(w.Tap("/SkinShop/Shop/RareTab"));
    EXPECT_TRUE(w.Shown("/SkinShop/Shop/RarePanel"));
    EXPECT_FALSE(w.Shown("/SkinShop/Shop/LegendaryPanel"));
    EXPECT_TRUE(w.Shown("/SkinShop/Shop/RareTab/Outline"));
    ASSERT_TRUE(w.Tap(SkinPath(8, "Cover/WatchAdButton")));
    EXPECT_EQ(Shop().rareSkinsUnlockData, (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(w.prefs().GetInt("SelectedSkin"), 8);
    EXPECT_FALSE(w.Shown(SkinPath(8, "Cover")));
    EXPECT_TRUE(w.Shown(SkinPath(8, "Selected")));
    w.Start();
    EXPECT_EQ(Shop().rareSkinsUnlockData, (std::vector<int>{0, 0, 1, 0, 0}));
}

// The offer is chosen when a run starts on a level divisible by 4 and shown at its end.
TEST(DollShopManager, RareDollOfferByLevel) {
    struct Case {
        int level;
        std::vector<int> rare;
        int offered;
    };
    const std::vector<Case> cases = {
        {8, {0, 0, 0, 0, 0}, 1},   {8, {0, 1, 0, 0, 0}, 2},   {4, {1, 0, 0, 0, 0}, 1},
        {5, {0, 0, 0, 0, 0}, 100}, {24, {0, 0, 0, 0, 0}, 0}, {8, {1, 1, 1, 1, 1}, 100},
        {12, {1, 0, 1, 1, 1}, 1},
    };
    MetaWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        w.Reload();
        w.gm().levelNumber = c.level;
        Shop().rareSkinsUnlockData = c.rare;
        Shop().CheckRareDollOffer();
        EXPECT_EQ(Shop().rareDollRandomSelection, c.offered);
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(w.Find("/SkinShop/RareDollOffer/Panel/Dolls/Doll" + std::to_string(j)).activeSelf(), j == c.offered);
        EXPECT_FALSE(w.Shown("/SkinShop/RareDollOffer"));
    }
}

// Level 8: the offer panel stops the level end; taking it unlocks the skin, celebrates, and
// the level end goes on to the unlock bar.
TEST(DollShopManager, TakingTheOfferAtLevelEndUnlocksAndContinues) {
    MetaWorld w;
    w.gm().levelNumber = 7;  // completing it makes 8
    w.gm().StartTheGame();
    w.gm().levelNumber = 8;
    Shop().CheckRareDollOffer();
    ASSERT_EQ(Shop().rareDollRandomSelection, 1);
    w.gm().LevelComplete();
    w.Run(0.1f);
    ASSERT_TRUE(w.Shown("/SkinShop/RareDollOffer"));
    EXPECT_FALSE(w.Shown("/HUD/LevelComplete/UnlockBarPanel"));
    ASSERT_TRUE(w.Tap("/SkinShop/RareDollOffer/Panel/RewardButtons/WatchAdButton"));
    EXPECT_EQ(Shop().rareSkinsUnlockData[1], 1);
    EXPECT_EQ(w.prefs().GetInt("SelectedSkin"), 7);
    EXPECT_FALSE(w.Shown("/SkinShop/RareDollOffer/Panel/RewardButtons"));
    w.Run(1.6f);
    EXPECT_TRUE(w.Shown("/SkinShop/RareDollOffer/Panel/Confetti"));
    w.Run(1.0f);
    EXPECT_TRUE(w.Shown("/SkinShop/RareDollOffer/Panel/GotIt"));
    w.Run(1.1f);
    EXPECT_FALSE(w.Shown("/SkinShop/RareDollOffer"));
    EXPECT_EQ(Shop().rareDollRandomSelection, DollShopManager::kNoSkin);
    EXPECT_TRUE(w.RunUntil([&] { return w.Shown("/HUD/LevelComplete/UnlockBarPanel") || w.Shown("/HUD/LevelComplete/UnlockPanel"); }, 5));
}

// What the shop writes, .NET's binary formatter reads back as the same lists.
TEST(DollShopManager, DotNetReadsTheWrittenShopFile) {
    MetaWorld w;
    platformtest::DotNetCheck dotnet(w.dataDir);
    if (!dotnet.reason().empty()) GTEST_SKIP() << dotnet.reason();
    w.gm().AddCoin(750, true);
    Shop().ClickOnRandomUnlock();
    const nlohmann::ordered_json read = dotnet.Read(w.dataDir / "dsD");
    EXPECT_EQ(read["legendarySkinsUnlockData"], nlohmann::ordered_json(Shop().legendarySkinsUnlockData));
    EXPECT_EQ(Unlocked(read["legendarySkinsUnlockData"].get<std::vector<int>>()), 2);
    EXPECT_EQ(read["rareSkinsUnlockData"], nlohmann::ordered_json(Shop().rareSkinsUnlockData));
}
