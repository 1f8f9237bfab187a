/*
 * Connects a store to the game code that sells and grants products. Awake fills in the keys, then
 * Start runs InitializeStore, which connects, fetches the products and ends in FinishInit; buying,
 * prices and restoring work only after that succeeded. Results come back through the store's
 * listener into ProcessPurchase or OnPurchaseFailed, which call the callbacks kept per product id.
 * Ids bought while no callback is registered wait in _missingKeyPurchases until AddListener picks
 * them up.
 */
#include "services/InAppManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Runtime.h"
#include "engine/platform/PlatformServices.h"
#include "services/LocalInAppStore.h"
#include "services/QZManager.h"

namespace {

constexpr const char* kPrefix = "[Toolbelt - Inapps] ";

bool HasCapital(const std::string& id) {
    return std::any_of(id.begin(), id.end(), [](unsigned char c) { return std::isupper(c) != 0; });
}

template <class Map, class F>
void CallAll(Map& map, const std::string& id, F&& call) {
    auto it = map.find(id);
    if (it == map.end()) return;
    // Working on a copy also fixes who is called: a listener added during the round waits for the
    // next one, and one removed during the round is still called.
    auto listeners = it->second;  // a listener may register or remove others
    for (auto& [lid, l] : listeners) call(l);
}

}  // namespace

void InAppManager::Debug(const std::string& line) const {
    if (InappDebug) runtime().log().Debug(kPrefix + line);
}

void InAppManager::Error(const std::string& line) const { runtime().log().Error(kPrefix + line); }

void InAppManager::Awake() {
    if (QZManager::instance) {
        QZManager::instance->inAppManager = this;
        const QZConfig& c = QZManager::instance->qzConfig;
        // Keys already set on the component win over the shared configuration, which fills only
        // empty ones. The debug flag below has no unset state, so the configuration overrides it
        // whenever a QZManager exists.
        if (InAppRemoveAds.empty()) InAppRemoveAds = c.InAppRemoveAds;
        if (CustomInapps.empty()) CustomInapps = c.CustomInapps;
        InappDebug = c.InappDebug;
    }
}

void InAppManager::Start() { InitializeStore(); }

// Does nothing once initialization has succeeded; after a failure it can be called again and
// repeats the whole sequence.
void InAppManager::InitializeStore() {
    if (store_ && initState_ == InitState::InitSuccessful) return;
    auto& services = runtime().system<engine::PlatformServices>();
    // A store registered by the platform is kept; the local one steps in only when there is none.
    if (!services.store()) services.SetStore(std::make_unique<LocalInAppStore>(runtime(), LocalInAppStore::Options{}));
    store_ = services.store();
    // The store holds on to the callbacks below, so they test self before they touch the
    // component.
    engine::Ref<InAppManager> self(this);
    engine::InAppStore::Listener l;
    l.onPendingOrder = [self](const engine::InAppStore::Product& p) { if (self) self->ProcessPurchase(p); };
    l.onPurchaseFailed = [self](const std::string& id, const std::string& reason) {
        if (self) self->OnPurchaseFailed(id, reason);
    };
    store_->SetListener(std::move(l));
    std::string connectError;
    // The answer is read right after this call, so Connect has to call back before it returns, as
    // LocalInAppStore does.
    store_->Connect([&](bool ok, const std::string& error) {
        if (!ok) connectError = error;
    });
    if (!connectError.empty())
        FinishInit(false, "Connection to store failed with error: " + connectError + ". Inner Exception : none");
    // A failed connection still fetches: the fetch may succeed after all.
    const auto wanted = GetProductsList();
    // The callback keeps its own copy of wanted, because it compares the number of failed products
    // with the number asked for. An empty wanted list with no failures counts as success.
    store_->FetchProducts(wanted, [self, wanted](const std::vector<std::string>& failed, const std::string& reason) {
        if (!self) return;
        if (failed.empty()) {
            self->FinishInit(true);
            // Owned products are requested after FinishInit, so the state is already successful
            // when they are delivered, and actions that waited for initialization have had the
            // chance to add their listeners.
            self->store_->FetchPurchases();
            return;
        }
        std::string message = "Fetching IAP products failed with error : " + reason + ".";
        std::string joined;
        for (const auto& id : failed) joined += (joined.empty() ? "" : ", ") + id;
        message += " The following products could not be fetched: " + joined;
        self->Error(message);
        // A partial failure still counts as initialized: with three products wanted and one
        // failed, the other two can be sold. Only when all three fail does the attempt end as
        // failed.
        if (failed.size() >= wanted.size()) {
            self->FinishInit(false, "Could not fetch any product.");
        } else {
            self->FinishInit(true);
            self->store_->FetchPurchases();
        }
    });
}

// Sets the state before telling anyone, so callbacks already see the right IsInitialized. One
// InitializeStore can come through here twice: if the connection fails but the fetch works,
// OnIAPInit fires for both results, while the actions queued before the first one hear only false.
void InAppManager::FinishInit(bool success, const std::string& error) {
    if (success) {
        Debug("Initialized");
        initState_ = InitState::InitSuccessful;
    } else {
        Error(error);
        initState_ = InitState::InitFailed;
    }
    OnIAPInit.Invoke();
    // The queue is emptied before its actions run, so an action may call OnIAPInitHandling or
    // UnsubscribeToOnIAPInit without disturbing this loop. Each queued action runs once.
    auto waiting = std::move(_onIAPInitTried);
    _onIAPInitTried.clear();
    for (auto& action : waiting) action(success);
}

// Before the first attempt has finished the action is queued; afterwards it runs at once with the
// latest result, which may be false. With executeIfAlreadyInit false, an action that comes too
// late is dropped.
void InAppManager::OnIAPInitHandling(std::function<void(bool)> action, bool executeIfAlreadyInit) {
    if (!action) return;
    if (initState_ == InitState::NotInit) _onIAPInitTried.push_back(std::move(action));
    else if (executeIfAlreadyInit) action(initState_ == InitState::InitSuccessful);
}

// Drops the queued actions of all callers, not just those of the one calling.
void InAppManager::UnsubscribeToOnIAPInit() { _onIAPInitTried.clear(); }

// The remove-ads product is always declared as non-consumable. An id such as "game.Coins" is
// logged and left out, while "game.coins" goes in. BuyProductID builds this list again, so the
// error is logged on those calls too.
std::vector<engine::InAppStore::ProductDefinition> InAppManager::GetProductsList() const {
    std::vector<engine::InAppStore::ProductDefinition> list;
    auto declare = [&](const std::string& id, bool consumable) {
        if (HasCapital(id)) Error("IAP key " + id + " must be all lower case. Skipping its init");
        else list.push_back({id, consumable});
    };
    if (!InAppRemoveAds.empty()) declare(InAppRemoveAds, false);
    for (const CustomInapp& p : CustomInapps) declare(p.inappKey, p.isConsumable);
    return list;
}

// Checks the configuration, not the store, so it works before initialization and also accepts keys
// that GetProductsList leaves out for their capitals. An empty id is never valid. A miss is
// logged, also when the question comes from HasListener or a remove call.
bool InAppManager::IsProductIdValid(const std::string& productId) const {
    if (!productId.empty() && productId == InAppRemoveAds) return true;
    for (const CustomInapp& p : CustomInapps)
        if (!productId.empty() && p.inappKey == productId) return true;
    Error("The InApp key: " + productId + " does not exist in the QZConfig list");
    return false;
}

// The result points into the store's own product list, so use it at once rather than keep it. It
// is null until initialization has succeeded.
const engine::InAppStore::Product* InAppManager::GetProductById(const std::string& productId) const {
    if (!IsInitialized()) return nullptr;
    for (const auto& p : store_->products())
        if (p.definition.id == productId) return &p;
    return nullptr;
}

std::string InAppManager::GetProductPrice(const std::string& productId) const {
    const auto* p = GetProductById(productId);
    return p ? p->localizedPriceString : "";
}

void InAppManager::BuyProductIDAdsRemove() { BuyProductID(InAppRemoveAds); }

void InAppManager::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        Error("Purchase failed, product not initialized.");
        return;
    }
    const auto* product = GetProductById(productId);
    const auto declared = GetProductsList();
    // Being known to the store is not enough: the id must also be in the current configuration. A
    // refusal here is logged and does not reach the failure listeners.
    const bool isDeclared = std::any_of(declared.begin(), declared.end(), [&](const auto& d) { return d.id == productId; });
    if (!product || !product->availableToPurchase || !isDeclared) {
        Error("Not purchasing product, either is not found or is not available for purchase");
        return;
    }
    Debug("Purchasing product asychronously: '" + productId + "'");
    // The outcome arrives later through onPendingOrder or onPurchaseFailed, set up in
    // InitializeStore.
    store_->Purchase(productId);
}

// New purchases come through here, and so do owned products from FetchPurchases and
// RestorePurchases. A purchase listener can therefore run again for the same non-consumable and
// must tolerate that.
void InAppManager::ProcessPurchase(const engine::InAppStore::Product& product) {
    // A copy, so the id stays valid whatever the listeners do to the store's product list.
    const std::string id = product.definition.id;
    if (id.empty()) {
        Error("First item in cart is null");
        return;
    }
    if (QZManager::instance) {
        const nlohmann::json report = {{"product", id}, {"price", product.price}, {"currency", product.isoCurrencyCode}};
        QZManager::instance->SendAnalytics("purchase", report);
        QZManager::instance->SendAttribution("purchase", report);
    }
    auto it = _onPurchased.find(id);
    if (it != _onPurchased.end() && !it->second.empty()) {
        CallAll(_onPurchased, id, [](auto& l) { l(); });
    } else {
        Debug("The given key " + id + " does not have reward to give. It will be automatically given if added later.");
        // An id is held back once, however often it arrives before a listener exists.
        if (std::find(_missingKeyPurchases.begin(), _missingKeyPurchases.end(), id) == _missingKeyPurchases.end())
            _missingKeyPurchases.push_back(id);
    }
    // Confirmed last, after the listeners have run or the id has been held back. The method is
    // public, so it may run before InitializeStore has set store_.
    if (store_) store_->Confirm(id);
}

void InAppManager::OnPurchaseFailed(const std::string& productId, const std::string& reason) {
    Error("OnPurchaseFailed: Product: '" + productId + "', PurchaseFailureReason: " + reason);
    // Failure listeners are told too: a screen waiting on the purchase can stop waiting.
    CallAll(_onPurchaseFailed, productId, [&](auto& l) { l(reason); });
}

// Returns 0 when the callback is empty or the product unknown; real ids start at 1. A held-back
// purchase is delivered inside this call, so the callback may run before the caller has its id.
InAppManager::ListenerId InAppManager::AddListener(const std::string& productId, std::function<void()> onPurchase) {
    if (!onPurchase || !IsProductIdValid(productId)) return 0;
    const ListenerId id = nextId_++;
    _onPurchased[productId].push_back({id, std::move(onPurchase)});
    auto missing = std::find(_missingKeyPurchases.begin(), _missingKeyPurchases.end(), productId);
    if (missing != _missingKeyPurchases.end()) {
        // Erased before delivery, so a listener that registers another one for the same product
        // does not trigger the purchase twice.
        _missingKeyPurchases.erase(missing);
        CallAll(_onPurchased, productId, [](auto& l) { l(); });
    }
    return id;
}

InAppManager::ListenerId InAppManager::AddListener(const std::string& productId, std::function<void()> onPurchase,
                                                   bool purchaseSucceeded) {
    if (purchaseSucceeded) return AddListener(productId, std::move(onPurchase));
    // Checked here because the wrapper below is never empty itself and would pass the check in
    // AddListenerOnFailed. The id returned belongs to the failure listeners and is removed with
    // RemoveListenerOnFailed.
    if (!onPurchase) return 0;
    return AddListenerOnFailed(productId, [f = std::move(onPurchase)](const std::string&) { f(); });
}

InAppManager::ListenerId InAppManager::AddListenerOnFailed(const std::string& productId,
                                                           std::function<void(const std::string&)> onFailed) {
    if (!onFailed || !IsProductIdValid(productId)) return 0;
    // Both kinds of listener draw from one counter, so an id is never shared between them.
    const ListenerId id = nextId_++;
    _onPurchaseFailed[productId].push_back({id, std::move(onFailed)});
    return id;
}

void InAppManager::RemoveListener(const std::string& productId, ListenerId id) {
    // Leaving early keeps operator[] from creating an empty entry for a product without listeners.
    // An id that is not in the list changes nothing.
    if (!HasListener(productId)) return;
    auto& list = _onPurchased[productId];
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.first == id; }), list.end());
    if (list.empty()) _onPurchased.erase(productId);
}

void InAppManager::RemoveListenerOnFailed(const std::string& productId, ListenerId id) {
    if (!HasListener(productId, false)) return;
    auto& list = _onPurchaseFailed[productId];
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.first == id; }), list.end());
    if (list.empty()) _onPurchaseFailed.erase(productId);
}

void InAppManager::RemoveAllListener(const std::string& productId, bool purchaseSucceeded) {
    if (!HasListener(productId, purchaseSucceeded)) return;
    if (purchaseSucceeded) _onPurchased.erase(productId);
    else _onPurchaseFailed.erase(productId);
}

void InAppManager::RemoveAllListenersOnFailed(const std::string& productId) { RemoveAllListener(productId, false); }

bool InAppManager::HasListener(const std::string& productId, bool purchaseSucceeded) const {
    if (!IsProductIdValid(productId)) return false;
    if (purchaseSucceeded) {
        auto it = _onPurchased.find(productId);
        return it != _onPurchased.end() && !it->second.empty();
    }
    auto it = _onPurchaseFailed.find(productId);
    return it != _onPurchaseFailed.end() && !it->second.empty();
}

void InAppManager::RestorePurchases() {
    if (!IsInitialized()) {
        Error("RestorePurchases FAIL. Not initialized.");
        return;
    }
    engine::Ref<InAppManager> self(this);
    // This callback only reports how the request went. The restored products themselves arrive
    // through onPendingOrder and ProcessPurchase.
    store_->RestoreTransactions([self](bool ok, const std::string& error) {
        if (!self) return;
        if (ok) self->Debug("RestorePurchases continuing. If no further messages, no purchases available to restore.");
        else self->Debug("RestorePurchases failed: " + error);
    });
}

void InAppManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, InAppRemoveAds);
    VISIT(v, CustomInapps);
    VISIT(v, InappDebug);
}

void InAppManager::Methods(engine::MethodList& m) {
    METHOD(m, BuyProductIDAdsRemove);
    METHOD(m, RestorePurchases);
}
