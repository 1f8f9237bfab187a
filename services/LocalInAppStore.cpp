/*
 * Stands in for a real store with a dialog and a purchase ledger on disk. FetchProducts fills the
 * product list, Purchase opens the dialog for one of them, and ConfirmDialog records the answer
 * and tells the listener. FetchPurchases later reads the ledger to deliver owned non-consumables
 * again. The listener has to be set before purchases are made or fetched, or their results go
 * unheard.
 */
#include "services/LocalInAppStore.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/ScreenLayer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "services/I18nManager.h"
#include "services/QZDataManager.h"

using engine::UiBuilder;

LocalInAppStore::LocalInAppStore(engine::Runtime& runtime, Options options)
    : runtime_(runtime), options_(std::move(options)), ledger_(runtime.options().dataDirectory) {
    // A damaged ledger is only warned about; the store still starts.
    if (!ledger_.problem().empty())
        runtime_.log().Warning("[LocalStore] the purchase ledger was damaged (" + ledger_.problem() + "); kept as " +
                               ledger_.path().string() + ".corrupt");
}

void LocalInAppStore::Connect(std::function<void(bool ok, const std::string& error)> done) {
    if (!done) return;
    if (options_.failConnection) done(false, "the local store is switched off");
    else done(true, "");
}

void LocalInAppStore::FetchProducts(const std::vector<ProductDefinition>& wanted,
                                    std::function<void(const std::vector<std::string>& failedIds, const std::string& reason)> done) {
    std::vector<std::string> failed;
    for (const ProductDefinition& d : wanted) {
        if (std::find(options_.unavailable.begin(), options_.unavailable.end(), d.id) != options_.unavailable.end()) {
            failed.push_back(d.id);
            continue;
        }
        // Products already known are skipped, so fetching again adds no duplicates.
        if (FindProduct(d.id)) continue;
        products_.push_back({d, I18nManager::Translate("Free (test store)"), 0.0, "USD", true});
    }
    if (done) done(failed, failed.empty() ? "" : "ProductUnavailable");
}

const engine::InAppStore::Product* LocalInAppStore::FindProduct(const std::string& id) const {
    for (const Product& p : products_)
        if (p.definition.id == id) return &p;
    return nullptr;
}

// Only one question can be open at a time: asking_ holds its product id and is empty when no
// answer is awaited. Refusals are reported at once through onPurchaseFailed.
void LocalInAppStore::Purchase(const std::string& productId) {
    if (!FindProduct(productId)) {
        if (listener_.onPurchaseFailed) listener_.onPurchaseFailed(productId, "ProductUnavailable");
        return;
    }
    if (!asking_.empty()) {
        if (listener_.onPurchaseFailed) listener_.onPurchaseFailed(productId, "ExistingPurchasePending");
        return;
    }
    asking_ = productId;
    BuildDialog();
    // Shows the part after the last dot: "game.shop.coins" becomes "coins". Without a dot,
    // find_last_of returns npos, adding 1 wraps to 0, and the whole id is shown.
    const std::string shortName = productId.substr(productId.find_last_of('.') + 1);
    dialogText_->text = I18nManager::Translate("Buy \"{0}\"?\nThis is a test store: nothing is charged.", {shortName});
    dialog_->SetActive(true);
}

bool LocalInAppStore::dialogShown() const { return dialog_ && dialog_->activeSelf(); }

void LocalInAppStore::ConfirmDialog(bool buy) {
    if (asking_.empty()) return;
    const std::string id = std::move(asking_);
    // A moved-from string has no guaranteed content, so it is cleared explicitly. This happens
    // before any listener is called, so a listener may start another purchase, and a second tap
    // finds nothing to answer.
    asking_.clear();
    if (dialog_) dialog_->SetActive(false);
    if (!buy) {
        if (listener_.onPurchaseFailed) listener_.onPurchaseFailed(id, "UserCancelled");
        return;
    }
    // Written before it is delivered: a crash in between loses nothing.
    if (!ledger_.Add(id, QZDataManager::NowSeconds())) {
        // What cannot be recorded is not delivered: the buyer gets a failure instead of a product
        // the ledger does not know.
        runtime_.log().Error("[LocalStore] cannot record the purchase: " + ledger_.problem());
        if (listener_.onPurchaseFailed) listener_.onPurchaseFailed(id, "PurchasingUnavailable");
        return;
    }
    if (const Product* p = FindProduct(id); p && listener_.onPendingOrder) listener_.onPendingOrder(*p);
}

// Nothing is left to do here, as ConfirmDialog has already written the purchase to the ledger.
void LocalInAppStore::Confirm(const std::string& /*productId*/) {}

void LocalInAppStore::FetchPurchases() {
    if (!listener_.onPendingOrder) return;
    // Loops over a copy, because a listener may cause another fetch that grows products_ and
    // invalidates the iteration. Consumables are skipped, so they are delivered once, when bought.
    for (const Product& p : std::vector<Product>(products_))
        if (!p.definition.consumable && ledger_.Owns(p.definition.id)) listener_.onPendingOrder(p);
}

void LocalInAppStore::RestoreTransactions(std::function<void(bool ok, const std::string& error)> done) {
    // Owned products are delivered before done is called, and the answer is a success even when
    // there were none.
    FetchPurchases();
    if (done) done(true, "");
}

// Built hidden on the first purchase and reused; Purchase sets the text each time. Both buttons
// end in ConfirmDialog, which hides the dialog again.
void LocalInAppStore::BuildDialog() {
    if (dialog_) return;
    engine::GameObject& canvas = UiBuilder::Canvas(runtime_.persistentScene(), "TestStoreDialog", 2100);
    dialog_ = &canvas;
    canvas.AddComponent<engine::ScreenLayer>().layer = 10;  // system overlays sit above every screen
    engine::GameObject& dim = UiBuilder::Panel(canvas, "Dim", {0, 0, 0, 0.7f});
    engine::GameObject& box = UiBuilder::Panel(dim, "Box", {0.13f, 0.11f, 0.2f, 1},
                                               UiBuilder::At({0.5f, 0.5f}, {900, 720}), "roundedRect");
    UiBuilder::Label(box, "Title", I18nManager::Translate("TEST STORE"), 72, UiBuilder::At({0.5f, 1}, {800, 120}, {0, -100}),
                     {1, 0.85f, 0.2f, 1});
    dialogText_ = &UiBuilder::Label(box, "Text", "", 44, UiBuilder::At({0.5f, 0.5f}, {800, 300}, {0, 40}));
    UiBuilder::Button(box, "StoreCancel", I18nManager::Translate("Cancel"), UiBuilder::At({0.5f, 0}, {340, 120}, {-200, 110}),
                      [this] { ConfirmDialog(false); }, {0.4f, 0.4f, 0.45f, 1});
    UiBuilder::Button(box, "StoreBuy", I18nManager::Translate("Buy"), UiBuilder::At({0.5f, 0}, {340, 120}, {200, 110}),
                      [this] { ConfirmDialog(true); }, {0.2f, 0.7f, 0.35f, 1});
    canvas.SetActive(false);
}
