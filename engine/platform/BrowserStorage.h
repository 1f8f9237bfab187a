#pragma once
// BrowserStorage: in the browser the data directory is an IndexedDB mount (the page mounts it
// before the game starts); files written there reach IndexedDB only when synced. Sync() copies
// them out after each save; syncs never overlap, a request during one runs once it ends.
// Elsewhere it does nothing.

namespace engine {

class BrowserStorage {
public:
    static void Sync();
};

}  // namespace engine
