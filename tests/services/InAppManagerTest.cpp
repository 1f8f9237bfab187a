/*
 * Follows purchases from InAppManager through LocalInAppStore and its confirm dialog to the
 * listeners and the StoreLedger on disk. Buying only opens the dialog; ConfirmDialog then decides
 * between the success listeners, with the ad component among them, and the failure listeners. The
 * other tests cover purchases that arrive without a listener, product declaration, a store that
 * fails to start, and recovery from a damaged ledger file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/StoreLedger.h"
#include "services/LocalInAppStore.h"
#include "tests/services/ServicesWorld.h"

using servicestest::ServicesWorld;

namespace {

const std::string kRemoveAds = "com.voodoria.game.adsremove";

// Usable only while the world runs on a LocalInAppStore, because the result of the cast is
// dereferenced directly. It gives tests access to the dialog, which they answer in the player's
// place.
LocalInAppStore& Local(ServicesWorld& w) {
    return *dynamic_cast<LocalInAppStore*>(w.runtime->system<engine::PlatformServices>().store());
}

// Reduces the definitions to their ids, keeping the order, so that a whole list can be compared at
// once.
std::vector<std::string> Ids(const std::vector<engine::InAppStore::ProductDefinition>& list) {
    std::vector<std::string> out;
    for (const auto& d : list) out.push_back(d.id);
    return out;
}

}  // namespace

TEST(InAppManager, RemoveAdsIsBoughtThroughTheConfirmDialogAndSurvivesWipedPreferences) {
    // Declared outside the inner block so that the folder outlives the first world and the second
    // one starts on the same files.
    platformtest::TempDir dir;
    {
        ServicesWorld w({}, {}, dir.path());
        ASSERT_TRUE(w.store().IsInitialized());
        EXPECT_EQ(w.store().GetProductPrice(kRemoveAds), "Free (test store)");
        EXPECT_TRUE(w.adsManager().IsAdsShow());
        w.store().BuyProductIDAdsRemove();
        ASSERT_TRUE(Local(w).dialogShown()) << "nothing is bought without the player's yes";
        EXPECT_TRUE(w.adsManager().IsAdsShow());
        Local(w).ConfirmDialog(true);
        EXPECT_FALSE(Local(w).dialogShown());
        EXPECT_FALSE(w.adsManager().IsAdsShow()) << "ads stop at once";
        // A new StoreLedger reads the file again, so this proves what is on disk and not what the
        // running store remembers.
        EXPECT_TRUE(engine::StoreLedger(dir.path()).Owns(kRemoveAds)) << "the ledger was written";
        EXPECT_EQ(w.Events("purchase"), 2) << "reported to analytics and attribution";
    }
    // A fresh start with the preferences gone: the ledger gives the purchase back.
    std::filesystem::remove(dir.path() / "prefs.json");
    ServicesWorld again({}, {}, dir.path());
    // In an empty folder ads start out enabled, as the first world showed, so a false here can
    // only come from the ledger.
    EXPECT_FALSE(again.adsManager().IsAdsShow());
    again.Advance(0.25f);
    EXPECT_FALSE(again.adsManager().ShowInterstitial());
}

TEST(InAppManager, CancelledAndFailedPurchasesChangeNothingAndReachFailureListeners) {
    ServicesWorld w;
    std::vector<std::string> failures;
    int bought = 0;
    w.store().AddListenerOnFailed(kRemoveAds, [&](const std::string& reason) { failures.push_back(reason); });
    w.store().AddListener(kRemoveAds, [&] { ++bought; });
    w.store().BuyProductIDAdsRemove();
    // A refusal is reported as a failure with a reason, while the success listener stays silent,
    // ads stay on and the ledger gains no entry.
    Local(w).ConfirmDialog(false);
    EXPECT_EQ(failures, std::vector<std::string>{"UserCancelled"});
    EXPECT_EQ(bought, 0);
    EXPECT_TRUE(w.adsManager().IsAdsShow());
    EXPECT_FALSE(engine::StoreLedger(w.dir).Owns(kRemoveAds));
    EXPECT_TRUE(w.runtime->log().Contains("OnPurchaseFailed: Product: '" + kRemoveAds + "', PurchaseFailureReason: UserCancelled"));

    // An unknown product is turned down before the store is asked, so no dialog opens.
    w.store().BuyProductID("not.a.product");
    EXPECT_TRUE(w.runtime->log().Contains("Not purchasing product, either is not found or is not available for purchase"));
    EXPECT_FALSE(Local(w).dialogShown());
}

TEST(InAppManager, ListenersCanBeRemovedAndLatePurchasesWaitForTheFirstListener) {
    ServicesWorld w;
    // The product is built by hand and given to ProcessPurchase directly, which skips the store
    // and its dialog.
    engine::InAppStore::Product product;
    product.definition.id = kRemoveAds;
    product.isoCurrencyCode = "USD";
    // With that listener still in place the purchase would be delivered to it and there would be
    // nothing to hold back.
    w.store().RemoveAllListener(kRemoveAds);  // the ad component's own listener
    w.store().ProcessPurchase(product);
    int first = 0, second = 0;
    // The held purchase is delivered inside AddListener, before the id is returned, and is then
    // used up. The callback must therefore be ready to run while it is being registered.
    const auto firstId = w.store().AddListener(kRemoveAds, [&] { ++first; });
    EXPECT_EQ(first, 1) << "the held-back purchase reaches the first listener at once";
    w.store().AddListener(kRemoveAds, [&] { ++second; });
    EXPECT_EQ(second, 0) << "and only once";
    // The id removes this one listener; the second stays registered and gets the next purchase.
    w.store().RemoveListener(kRemoveAds, firstId);
    w.store().ProcessPurchase(product);
    EXPECT_EQ(first, 1) << "a removed listener hears nothing";
    EXPECT_EQ(second, 1);
    w.store().RemoveAllListener(kRemoveAds);
    EXPECT_FALSE(w.store().HasListener(kRemoveAds));
}

TEST(InAppManager, OnlyConfiguredLowerCaseProductsAreDeclared) {
    ServicesWorld w({}, [](QZConfig& c) { c.CustomInapps = {{"coins.small", true}, {"Coins.Big", false}}; });
    // The mixed-case key is skipped with a log line and does not stop the valid keys from being
    // declared.
    EXPECT_EQ(Ids(w.store().GetProductsList()), (std::vector<std::string>{kRemoveAds, "coins.small"}));
    EXPECT_TRUE(w.runtime->log().Contains("IAP key Coins.Big must be all lower case. Skipping its init"));
    int calls = 0;
    w.store().AddListener("not.a.product", [&] { ++calls; });
    // A listener for an undeclared product is dropped and not stored for later.
    EXPECT_FALSE(w.store().HasListener("not.a.product"));
    EXPECT_TRUE(w.runtime->log().Contains("The InApp key: not.a.product does not exist in the QZConfig list"));
}

TEST(InAppManager, AStoreThatCannotConnectOrFetchFailsItsInitialization) {
    ServicesWorld w([](engine::Runtime& r, servicestest::FakeAdMediation&) {
        LocalInAppStore::Options o;
        o.failConnection = true;
        o.unavailable = {kRemoveAds};
        // The store is replaced in the setup callback so that the manager initializes against the
        // failing one.
        r.system<engine::PlatformServices>().SetStore(std::make_unique<LocalInAppStore>(r, o));
    });
    EXPECT_EQ(w.store().initState(), InAppManager::InitState::InitFailed);
    EXPECT_TRUE(w.runtime->log().Contains("Could not fetch any product."));
    int told = 0;
    // Starts as true so that the false checked below must have been set by the callback.
    bool result = true;
    w.store().OnIAPInitHandling([&](bool ok) {
        ++told;
        result = ok;
    });
    EXPECT_EQ(told, 1) << "a late subscriber hears at once";
    EXPECT_FALSE(result);
    // Buying and restoring after a failed start end in a log line each; neither throws.
    w.store().BuyProductIDAdsRemove();
    EXPECT_TRUE(w.runtime->log().Contains("[Toolbelt - Inapps] Purchase failed, product not initialized."));
    w.store().RestorePurchases();
    EXPECT_TRUE(w.runtime->log().Contains("RestorePurchases FAIL. Not initialized."));
}

TEST(StoreLedger, ADamagedLedgerIsKeptAsideAndANewOneWritten) {
    platformtest::TempDir dir;
    const auto file = dir.path() / engine::StoreLedger::kFileName;
    // Three kinds of damage: text that isn't JSON, valid JSON whose product is a number instead of
    // a string, and an array where an object is expected.
    for (const char* damaged : {"{not json", "{\"version\":1,\"purchases\":[{\"product\":7}]}", "[]"}) {
        SCOPED_TRACE(damaged);
        // Removes the copy kept by the previous pass; otherwise the existence check below could
        // succeed without this pass having made one.
        std::filesystem::remove(dir.path() / "store_ledger.json.corrupt");
        // Opening the stream truncates the file, so the good ledger written by the previous pass
        // is replaced by the damaged text.
        std::ofstream(file) << damaged;
        engine::StoreLedger ledger(dir.path());
        EXPECT_FALSE(ledger.problem().empty());
        EXPECT_TRUE(ledger.entries().empty());
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "store_ledger.json.corrupt"));
        ASSERT_TRUE(ledger.Add(kRemoveAds, 1767000000));
        // Both checks reopen the file, which shows that the new ledger is readable and no longer
        // reports a problem.
        EXPECT_TRUE(engine::StoreLedger(dir.path()).Owns(kRemoveAds));
        EXPECT_TRUE(engine::StoreLedger(dir.path()).problem().empty());
    }
}
