#pragma once
// The one save record of the game. Each owning manager fills only its own fields; the others
// stay 0 or null. Lists are shared with the manager, so a record is a snapshot of the live lists
// at the moment it is written. Stored as an MS-NRBF object graph the .NET formatter can read.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/NrbfObject.h"
#include "game/flow/NewPowerData.h"

struct DataHolder {
    int levelNumber = 0;
    int totalCoin = 0;
    int controlUnlockNumber = 0;
    IntList tapUnlockIndex;
    IntList holdUnlokIndex;
    IntList swipeUnlockIndex;
    IntList tapPowerData;
    IntList holdPowerData;
    IntList swipePowerData;
    int soulCount = 0;
    int upgradeNumber = 0;
    NewPowerDataList newPowerDatas;
    IntList legendarySkinsUnlockData;
    IntList rareSkinsUnlockData;
    IntList selectedPower;
    int selectedSlot = 0;

    // One per owning manager; any type with the manager's field names will do.
    template <class GameManagerT>
    static DataHolder FromGameManager(const GameManagerT& m) {
        DataHolder d;
        d.levelNumber = m.levelNumber;
        d.totalCoin = m.coinCount;
        d.controlUnlockNumber = m.controlUnlockNumber;
        d.tapUnlockIndex = Share(m.tapUnlockIndex);
        d.holdUnlokIndex = Share(m.holdUnlokIndex);
        d.swipeUnlockIndex = Share(m.swipeUnlockIndex);
        d.newPowerDatas = Share(m.newPowerDatas);
        return d;
    }
    template <class PowerUpgradeManagerT>
    static DataHolder FromPowerUpgradeManager(const PowerUpgradeManagerT& m) {
        DataHolder d;
        d.tapPowerData = Share(m.tapPowerData);
        d.holdPowerData = Share(m.holdPowerData);
        d.swipePowerData = Share(m.swipePowerData);
        d.soulCount = m.soulCount;
        d.upgradeNumber = m.upgradeNumber;
        return d;
    }
    template <class DollShopManagerT>
    static DataHolder FromDollShopManager(const DollShopManagerT& m) {
        DataHolder d;
        d.legendarySkinsUnlockData = Share(m.legendarySkinsUnlockData);
        d.rareSkinsUnlockData = Share(m.rareSkinsUnlockData);
        return d;
    }
    template <class InLevelPowerSelectionT>
    static DataHolder FromInLevelPowerSelection(const InLevelPowerSelectionT& m) {
        DataHolder d;
        d.selectedPower = Share(m.selectedPower);
        d.selectedSlot = m.selectedSlot;
        return d;
    }

    // The stored form. Serialize throws engine::NrbfError for a record too large to read back;
    // Deserialize throws engine::NrbfError for a damaged or foreign stream.
    std::string Serialize() const;
    static DataHolder Deserialize(std::string_view bytes);
    engine::NrbfObject ToNrbf() const;
    static DataHolder FromNrbf(const engine::NrbfObject& root);

    // JSON with the field names above; lists as arrays or null. FromJson throws
    // std::invalid_argument naming the first bad field.
    // nameSharedLists: a list met again prints as {"sameAs": "<first place>"} (FromJson reads it
    // back as the same list), so a list shared from many places prints once.
    nlohmann::ordered_json ToJson(bool nameSharedLists = false) const;
    static DataHolder FromJson(const nlohmann::json& j);

    // Type and library names the stream carries (the .NET side binds them by name).
    static constexpr std::string_view kLibraryName =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr std::string_view kTypeName = "DataHolder";
    static constexpr std::string_view kNewPowerDataTypeName = "GameManager+NewPowerData";

private:
    // Shared lists are taken over by reference; a manager holding plain vectors gets a copy.
    template <class T>
    static std::shared_ptr<T> Share(const std::shared_ptr<T>& p) { return p; }
    template <class T>
    static std::shared_ptr<std::vector<T>> Share(const std::vector<T>& v) {
        return std::make_shared<std::vector<T>>(v);
    }
    static NewPowerDataList Share(const std::vector<NewPowerData>& v) {
        auto out = std::make_shared<std::vector<std::shared_ptr<NewPowerData>>>();
        for (const NewPowerData& n : v) out->push_back(std::make_shared<NewPowerData>(n));
        return out;
    }
};
