/*
 * Copies the mounted file system out to IndexedDB one sync at a time, using flags on the page's
 * storage object to fold overlapping requests together.
 */
#include "engine/platform/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

void BrowserStorage::Sync() {
#ifdef __EMSCRIPTEN__
    // The page sets Module.voodoriaStorage when it has mounted IndexedDB; tests under node do not.
    EM_ASM({
        const s = Module["voodoriaStorage"];
        if (!s) return;
        if (s.syncing) {
            // Three calls during one sync lead to a single further sync, which carries the changes
            // of all three.
            s.again = true;
            return;
        }
        s.syncing = true;
        const run = function() {
            // false sets the direction: from memory out to the persistent store.
            FS.syncfs(false, function(err) {
                if (err) console.error("voodoria: saving to browser storage failed: " + err);
                if (s.again) {
                    s.again = false;
                    run();
                    return;
                }
                s.syncing = false;
                s.synced = (s.synced | 0) + 1;
            });
        };
        run();
    });
#endif
}

}  // namespace engine
