#pragma once
// First-use tutorial flags of one control type's powers (1 = still to show). Stored inside the
// game manager's save record; GameManager::NewPowerData names this same type.

#include <memory>
#include <vector>

using IntList = std::shared_ptr<std::vector<int>>;  // null = no list, as in a fresh record

struct NewPowerData {
    IntList newPowerData;
};

using NewPowerDataList = std::shared_ptr<std::vector<std::shared_ptr<NewPowerData>>>;
