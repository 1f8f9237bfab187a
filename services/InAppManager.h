#pragma once
// InAppManager: the services layer's in-app purchases. It connects to the store, declares the
// configured products, buys them on request and hands each completed purchase to the listeners
// of its product. A purchase that arrives while nobody listens is held back and delivered to the
// first listener registered later. Identifiers with capitals are never declared.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/InAppStore.h"

class InAppManager : public engine::Component {
    COMPONENT(InAppManager)
public:
    enum class InitState { NotInit = 1, InitSuccessful = 2, InitFailed = 3 };

    struct CustomInapp {
        std::string inappKey;
        bool isConsumable = false;
        void Fields(engine::FieldVisitor& v) {
            VISIT(v, inappKey);
            VISIT(v, isConsumable);
        }
    };
    using ListenerId = int;

    // Configuration (from the services configuration when there is one).
    std::string InAppRemoveAds;
    std::vector<CustomInapp> CustomInapps;
    bool InappDebug = true;
    engine::Event OnIAPInit;

    void Awake() override;
    void Start() override;

    void BuyProductIDAdsRemove();
    void BuyProductID(const std::string& productId);
    // A pending order of the store: reported, delivered (or held back), confirmed.
    void ProcessPurchase(const engine::InAppStore::Product& product);
    void OnPurchaseFailed(const std::string& productId, const std::string& reason);

    ListenerId AddListener(const std::string& productId, std::function<void()> onPurchase);
    // purchaseSucceeded false registers onPurchase as a failure listener.
    ListenerId AddListener(const std::string& productId, std::function<void()> onPurchase, bool purchaseSucceeded);
    ListenerId AddListenerOnFailed(const std::string& productId, std::function<void(const std::string&)> onFailed);
    void RemoveListener(const std::string& productId, ListenerId id);
    void RemoveListenerOnFailed(const std::string& productId, ListenerId id);
    void RemoveAllListener(const std::string& productId, bool purchaseSucceeded = true);
    void RemoveAllListenersOnFailed(const std::string& productId);
    bool HasListener(const std::string& productId, bool purchaseSucceeded = true) const;
    bool IsProductIdValid(const std::string& productId) const;
    bool IsInitialized() const { return store_ && initState_ == InitState::InitSuccessful; }
    InitState initState() const { return initState_; }
    const engine::InAppStore::Product* GetProductById(const std::string& productId) const;
    std::string GetProductPrice(const std::string& productId) const;
    void RestorePurchases();
    void OnIAPInitHandling(std::function<void(bool)> action, bool executeIfAlreadyInit = true);
    void UnsubscribeToOnIAPInit();
    // The products declared to the store: identifiers with capitals are left out.
    std::vector<engine::InAppStore::ProductDefinition> GetProductsList() const;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void Debug(const std::string& line) const;
    void Error(const std::string& line) const;
    void InitializeStore();
    void FinishInit(bool success, const std::string& error = {});

    template <class F>
    using Listeners = std::vector<std::pair<ListenerId, F>>;
    std::map<std::string, Listeners<std::function<void()>>> _onPurchased;
    std::map<std::string, Listeners<std::function<void(const std::string&)>>> _onPurchaseFailed;
    std::vector<std::string> _missingKeyPurchases;
    std::vector<std::function<void(bool)>> _onIAPInitTried;
    engine::InAppStore* store_ = nullptr;
    InitState initState_ = InitState::NotInit;
    ListenerId nextId_ = 1;
};
