#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/PlayerPrefs.h"
#include "services/AdsManager.h"

TEST(AdsManager, WithoutAnAdServiceRequestsCompleteAtOnce) {
    engine::Runtime runtime;
    runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    AdsManager& ads = runtime.activeScene().CreateGameObject("Ads").AddComponent<AdsManager>();
    runtime.Tick();

    int ran = 0;
    EXPECT_FALSE(ads.ShowInterstitial([&] { ++ran; }));
    EXPECT_EQ(ran, 1) << "the game goes on when nothing is shown";
    EXPECT_FALSE(ads.ShowInterstitial());  // no action: nothing to run, nothing breaks

    std::vector<bool> rewarded;
    ads.ShowRewarded([&](bool ok) { rewarded.push_back(ok); });
    ads.offlineRewardedResult = false;
    ads.ShowRewarded([&](bool ok) { rewarded.push_back(ok); });
    EXPECT_EQ(rewarded, (std::vector<bool>{true, false}));
}

TEST(AdsManager, RemoveAdsPurchaseIsStoredUnderTheDataStoreKey) {
    engine::Runtime runtime;
    runtime.log().SetEchoLevel(engine::Log::Level::Silent);
    AdsManager& ads = runtime.activeScene().CreateGameObject("Ads").AddComponent<AdsManager>();
    EXPECT_TRUE(ads.IsAdsShow()) << "ads are shown by default";
    ads.BuyAdsShow();
    EXPECT_FALSE(ads.IsAdsShow());
    EXPECT_EQ(runtime.system<engine::PlayerPrefs>().GetInt("ADSSHOW1", -1), 0);
    std::vector<bool> rewarded;
    ads.ShowRewarded([&](bool ok) { rewarded.push_back(ok); });
    EXPECT_EQ(rewarded, std::vector<bool>{true}) << "rewarded ads stay after the purchase";
}
