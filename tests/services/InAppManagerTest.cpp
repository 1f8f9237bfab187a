#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "services/InAppManager.h"

namespace {

struct Store {
    engine::Runtime runtime;
    InAppManager* store = nullptr;
    explicit Store(std::vector<InAppManager::CustomInapp> custom = {}) {
        runtime.log().SetEchoLevel(engine::Log::Level::Silent);
        auto& go = runtime.activeScene().CreateGameObject("Services");
        store = &go.AddComponent<InAppManager>();
        store->InAppRemoveAds = "com.voodoria.game.adsremove";
        store->CustomInapps = std::move(custom);
        runtime.Tick();
    }
};

}  // namespace

TEST(InAppManager, APurchaseWithoutListenerIsDeliveredOnceToTheFirstOneAddedLater) {
    Store s;
    const std::string id = s.store->InAppRemoveAds;
    s.store->ProcessPurchase(id);
    int first = 0, second = 0;
    s.store->AddListener(id, [&] { ++first; });
    EXPECT_EQ(first, 1);
    s.store->AddListener(id, [&] { ++second; });
    EXPECT_EQ(first, 1) << "the held-back purchase is delivered only once";
    EXPECT_EQ(second, 0);
    s.store->ProcessPurchase(id);  // a later purchase reaches every listener
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(InAppManager, UnknownOrCapitalisedProductsAreRefused) {
    Store s({{"coins.small", true}, {"Coins.Big", false}});
    int calls = 0;
    s.store->AddListener("not.a.product", [&] { ++calls; });
    EXPECT_FALSE(s.store->HasListener("not.a.product"));
    EXPECT_TRUE(s.runtime.log().Contains("The InApp key: not.a.product does not exist in the QZConfig list"));

    const auto declared = s.store->GetProductsList();
    EXPECT_EQ(declared, (std::vector<std::string>{"com.voodoria.game.adsremove", "coins.small"}));
    EXPECT_TRUE(s.runtime.log().Contains("IAP key Coins.Big must be all lower case. Skipping its init"));
}

TEST(InAppManager, WithoutAStoreServiceInitFailsAndPurchasesAreRefused) {
    Store s;
    EXPECT_EQ(s.store->initState(), InAppManager::InitState::InitFailed);
    int told = 0;
    bool result = true;
    s.store->OnIAPInitHandling([&](bool ok) {
        ++told;
        result = ok;
    });
    EXPECT_EQ(told, 1) << "a late subscriber hears at once";
    EXPECT_FALSE(result);
    s.store->BuyProductIDAdsRemove();
    EXPECT_TRUE(s.runtime.log().Contains("[Toolbelt - Inapps] Purchase failed, product not initialized."));
}
