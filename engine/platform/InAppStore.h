#pragma once
// InAppStore: the in-app purchase service. Callbacks arrive on the main thread. The game ships a
// local backend (a ledger file behind a confirm dialog, nothing charged); a platform store can
// sit behind the same interface.

#include <functional>
#include <string>
#include <vector>

namespace engine {

class InAppStore {
public:
    struct ProductDefinition {
        std::string id;
        bool consumable = false;
    };
    struct Product {
        ProductDefinition definition;
        std::string localizedPriceString;
        double price = 0;
        std::string isoCurrencyCode;
        bool availableToPurchase = true;
    };
    struct Listener {
        std::function<void(const Product&)> onPendingOrder;
        std::function<void(const std::string& productId, const std::string& reason)> onPurchaseFailed;
    };

    virtual ~InAppStore() = default;

    virtual void SetListener(Listener listener) = 0;
    // done(ok, error): the connection to the store.
    virtual void Connect(std::function<void(bool ok, const std::string& error)> done) = 0;
    // done(failedIds, reason): failedIds empty when every product was fetched.
    virtual void FetchProducts(const std::vector<ProductDefinition>& wanted,
                               std::function<void(const std::vector<std::string>& failedIds, const std::string& reason)> done) = 0;
    virtual const std::vector<Product>& products() const = 0;
    // Starts a purchase: a pending order or a failure follows.
    virtual void Purchase(const std::string& productId) = 0;
    virtual void Confirm(const std::string& productId) = 0;
    // Owned non-consumables come back as pending orders.
    virtual void FetchPurchases() = 0;
    virtual void RestoreTransactions(std::function<void(bool ok, const std::string& error)> done) = 0;
};

}  // namespace engine
