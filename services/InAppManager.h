#pragma once
// The services layer's in-app purchases. There is no store service on this platform yet, so the
// store never initializes and every purchase is refused with a log line (nothing is charged).
// Listeners, product checks and held-back purchases work already: a completed purchase
// (`ProcessPurchase`) that finds no listener is delivered to the first one registered later.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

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

    // Configuration: the remove-ads product identifier (empty = none) and further products.
    std::string InAppRemoveAds;
    std::vector<CustomInapp> CustomInapps;
    bool InappDebug = true;

    void BuyProductIDAdsRemove();
    void BuyProductID(const std::string& productId);
    // A completed purchase of the store: tells its listeners, or holds it back for the first one.
    void ProcessPurchase(const std::string& productId);

    void AddListener(const std::string& productId, std::function<void()> onPurchase);
    void RemoveAllListener(const std::string& productId);
    bool HasListener(const std::string& productId) const;
    bool IsProductIdValid(const std::string& productId) const;
    bool IsInitialized() const { return initState_ == InitState::InitSuccessful; }
    InitState initState() const { return initState_; }
    // The products declared to the store: identifiers with capitals are left out.
    std::vector<std::string> GetProductsList() const;
    // Calls action with whether the store initialized, now or once it has tried.
    void OnIAPInitHandling(std::function<void(bool)> action, bool executeIfAlreadyInit = true);

    void Start() override;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

private:
    void Debug(const std::string& line) const;
    void Error(const std::string& line) const;
    void FinishInit(bool success, const std::string& error = {});

    std::map<std::string, std::vector<std::function<void()>>> onPurchased_;
    std::vector<std::string> missingKeyPurchases_;
    std::vector<std::function<void(bool)>> onIAPInitTried_;
    InitState initState_ = InitState::NotInit;
};
