/*
 * Keeps the first instance alive across scene loads as a root object; a later duplicate destroys
 * its own object before it registers.
 */
#include "game/presentation/AnalyticsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

void AnalyticsManager::Awake() {
    if (instance && instance.get() != this) {
        scene().Destroy(gameObject());
        return;
    }
    SceneInstance::Awake();
    if (transform().parent()) transform().SetParent(nullptr, true);
    runtime().DontDestroyOnLoad(gameObject());
}
