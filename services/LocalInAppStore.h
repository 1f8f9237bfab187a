#pragma once
// LocalInAppStore: the in-app store of a desktop or test run. Every product is free; a purchase
// opens a confirm dialog that says nothing is charged, and a confirmed purchase is written to
// the ledger in the data directory (StoreLedger) before it is delivered. Restoring and fetching
// existing purchases read the ledger, so a purchase survives a wiped preference store.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/InAppStore.h"
#include "engine/platform/StoreLedger.h"

namespace engine {
class Runtime;
class Text;
}  // namespace engine

class LocalInAppStore final : public engine::InAppStore {
public:
    struct Options {
        bool failConnection = false;
        std::vector<std::string> unavailable;  // products the store does not know
    };

    LocalInAppStore(engine::Runtime& runtime, Options options);

    void SetListener(Listener listener) override { listener_ = std::move(listener); }
    void Connect(std::function<void(bool ok, const std::string& error)> done) override;
    void FetchProducts(const std::vector<ProductDefinition>& wanted,
                       std::function<void(const std::vector<std::string>& failedIds, const std::string& reason)> done) override;
    const std::vector<Product>& products() const override { return products_; }
    void Purchase(const std::string& productId) override;
    void Confirm(const std::string& productId) override;
    void FetchPurchases() override;
    void RestoreTransactions(std::function<void(bool ok, const std::string& error)> done) override;

    // The confirm dialog's buttons, as the player taps them.
    void ConfirmDialog(bool buy);
    bool dialogShown() const;
    const std::string& pendingProduct() const { return asking_; }
    const engine::StoreLedger& ledger() const { return ledger_; }
    engine::GameObject* dialog() const { return dialog_.get(); }

private:
    const Product* FindProduct(const std::string& id) const;
    void BuildDialog();

    engine::Runtime& runtime_;
    Options options_;
    Listener listener_;
    std::vector<Product> products_;
    engine::StoreLedger ledger_;
    std::string asking_;  // the product the dialog asks about
    engine::Ref<engine::GameObject> dialog_;
    engine::Ref<engine::Text> dialogText_;
};
