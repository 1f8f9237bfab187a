#pragma once
// The five save files, each one DataHolder written by its owning manager, in the data directory:
// "/gmD" and "/tuD" (game manager: counters and tutorial flags), "/puD" (power upgrades), "/dsD"
// (doll shop), "/lvlPsD" (in-level power slots). A file is trusted only while the preference
// store holds a key of the same name; a missing file is written from the owner's current values
// before it is read. Writes are atomic, so a crash mid-save keeps the previous file.
//
// The owner passed in is the manager itself (any component with the manager's field names); the
// data directory and the preference store are reached through its runtime. Saves go through the
// runtime's FileWriter: a save returns false when it failed before returning (with the worker, a
// failure is logged when the write is done); loads return no record on failure, after logging why:
// the manager then keeps the values it has for this run, and its next save replaces the damaged file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "game/flow/DataHolder.h"

namespace engine {
class Runtime;
}

class SaveSystem {
public:
    static constexpr std::string_view kGameManagerFile = "/gmD";
    static constexpr std::string_view kTutorialFile = "/tuD";
    static constexpr std::string_view kPowerUpgradeFile = "/puD";
    static constexpr std::string_view kDollShopFile = "/dsD";
    static constexpr std::string_view kInLevelPowerSelectionFile = "/lvlPsD";

    template <class GameManagerT>
    static bool SaveGMData(const GameManagerT& match) {
        return Write(match.runtime(), kGameManagerFile, DataHolder::FromGameManager(match));
    }
    template <class GameManagerT>
    static std::optional<DataHolder> LoadGMData(const GameManagerT& owner) {
        return Load(owner.runtime(), kGameManagerFile, [&] { return SaveGMData(owner); });
    }
    template <class GameManagerT>
    static bool SaveTutorialData(const GameManagerT& match) {
        return Write(match.runtime(), kTutorialFile, DataHolder::FromGameManager(match));
    }
    template <class GameManagerT>
    static std::optional<DataHolder> LoadTutorialData(const GameManagerT& owner) {
        return Load(owner.runtime(), kTutorialFile, [&] { return SaveTutorialData(owner); });
    }
    template <class PowerUpgradeManagerT>
    static bool SavePowerUpgradeData(const PowerUpgradeManagerT& match) {
        return Write(match.runtime(), kPowerUpgradeFile, DataHolder::FromPowerUpgradeManager(match));
    }
    template <class PowerUpgradeManagerT>
    static std::optional<DataHolder> LoadPowerUpgradeData(const PowerUpgradeManagerT& owner) {
        return Load(owner.runtime(), kPowerUpgradeFile, [&] { return SavePowerUpgradeData(owner); });
    }
    template <class DollShopManagerT>
    static bool SaveDollShopData(const DollShopManagerT& match) {
        return Write(match.runtime(), kDollShopFile, DataHolder::FromDollShopManager(match));
    }
    template <class DollShopManagerT>
    static std::optional<DataHolder> LoadDollShopData(const DollShopManagerT& owner) {
        return Load(owner.runtime(), kDollShopFile, [&] { return SaveDollShopData(owner); });
    }
    template <class InLevelPowerSelectionT>
    static bool SaveInLevelPowerSelectionData(const InLevelPowerSelectionT& match) {
        return Write(match.runtime(), kInLevelPowerSelectionFile, DataHolder::FromInLevelPowerSelection(match));
    }
    template <class InLevelPowerSelectionT>
    static std::optional<DataHolder> LoadInGamePowerSlectionData(const InLevelPowerSelectionT& owner) {
        return Load(owner.runtime(), kInLevelPowerSelectionFile,
                    [&] { return SaveInLevelPowerSelectionData(owner); });
    }

    // The building blocks of the operations above.
    static std::filesystem::path PathOf(const engine::Runtime& runtime, std::string_view fileName);
    static bool Write(engine::Runtime& runtime, std::string_view fileName, const DataHolder& record);
    static std::optional<DataHolder> Load(engine::Runtime& runtime, std::string_view fileName,
                                          const std::function<bool()>& saveFromOwner);
};
