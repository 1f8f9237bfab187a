#include "services/InAppManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Runtime.h"

namespace {

constexpr const char* kPrefix = "[Toolbelt - Inapps] ";

bool HasCapital(const std::string& id) {
    return std::any_of(id.begin(), id.end(), [](unsigned char c) { return std::isupper(c) != 0; });
}

}  // namespace

void InAppManager::Debug(const std::string& line) const {
    if (InappDebug) runtime().log().Info(kPrefix + line, engine::Log::Category::Services);
}

void InAppManager::Error(const std::string& line) const { runtime().log().Error(kPrefix + line, engine::Log::Category::Services); }

void InAppManager::Start() {
    // Product declarations are checked now so a bad identifier shows up at start, not at the
    // first purchase; with no store service the connection then fails.
    GetProductsList();
    FinishInit(false, "Connection to store failed with error: no store service. Inner Exception : none");
}

void InAppManager::FinishInit(bool success, const std::string& error) {
    if (success) {
        Debug("Initialized");
        initState_ = InitState::InitSuccessful;
    } else {
        // A warning, not an error: without a store service on this platform it happens every run.
        runtime().log().Warning(kPrefix + error, engine::Log::Category::Services);
        initState_ = InitState::InitFailed;
    }
    auto waiting = std::move(onIAPInitTried_);
    onIAPInitTried_.clear();
    for (auto& action : waiting) action(success);
}

void InAppManager::OnIAPInitHandling(std::function<void(bool)> action, bool executeIfAlreadyInit) {
    if (!action) return;
    if (initState_ == InitState::NotInit) onIAPInitTried_.push_back(std::move(action));
    else if (executeIfAlreadyInit) action(initState_ == InitState::InitSuccessful);
}

std::vector<std::string> InAppManager::GetProductsList() const {
    std::vector<std::string> ids;
    auto declare = [&](const std::string& id) {
        if (HasCapital(id)) Error("IAP key " + id + " must be all lower case. Skipping its init");
        else ids.push_back(id);
    };
    if (!InAppRemoveAds.empty()) declare(InAppRemoveAds);
    for (const CustomInapp& p : CustomInapps) declare(p.inappKey);
    return ids;
}

bool InAppManager::IsProductIdValid(const std::string& productId) const {
    if (!productId.empty() && productId == InAppRemoveAds) return true;
    for (const CustomInapp& p : CustomInapps)
        if (!productId.empty() && p.inappKey == productId) return true;
    Error("The InApp key: " + productId + " does not exist in the QZConfig list");
    return false;
}

void InAppManager::BuyProductIDAdsRemove() { BuyProductID(InAppRemoveAds); }

void InAppManager::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        Error("Purchase failed, product not initialized.");
        return;
    }
    const auto products = GetProductsList();
    if (std::find(products.begin(), products.end(), productId) == products.end()) {
        Error("Not purchasing product, either is not found or is not available for purchase");
        return;
    }
    Debug("Purchasing product asychronously: '" + productId + "'");
}

void InAppManager::ProcessPurchase(const std::string& productId) {
    if (productId.empty()) {
        Error("First item in cart is null");
        return;
    }
    auto it = onPurchased_.find(productId);
    if (it != onPurchased_.end() && !it->second.empty()) {
        auto listeners = it->second;  // a listener may register or remove others
        for (auto& l : listeners) l();
        return;
    }
    Debug("The given key " + productId + " does not have reward to give. It will be automatically given if added later.");
    if (std::find(missingKeyPurchases_.begin(), missingKeyPurchases_.end(), productId) == missingKeyPurchases_.end())
        missingKeyPurchases_.push_back(productId);
}

void InAppManager::AddListener(const std::string& productId, std::function<void()> onPurchase) {
    if (!onPurchase || !IsProductIdValid(productId)) return;
    onPurchased_[productId].push_back(std::move(onPurchase));
    auto missing = std::find(missingKeyPurchases_.begin(), missingKeyPurchases_.end(), productId);
    if (missing == missingKeyPurchases_.end()) return;
    missingKeyPurchases_.erase(missing);
    auto listeners = onPurchased_[productId];
    for (auto& l : listeners) l();
}

void InAppManager::RemoveAllListener(const std::string& productId) {
    if (IsProductIdValid(productId)) onPurchased_.erase(productId);
}

bool InAppManager::HasListener(const std::string& productId) const {
    if (!IsProductIdValid(productId)) return false;
    auto it = onPurchased_.find(productId);
    return it != onPurchased_.end() && !it->second.empty();
}

void InAppManager::Fields(engine::FieldVisitor& v) {
    VISIT(v, InAppRemoveAds);
    VISIT(v, CustomInapps);
    VISIT(v, InappDebug);
}

void InAppManager::Methods(engine::MethodList& m) {
    METHOD(m, BuyProductIDAdsRemove);
}
