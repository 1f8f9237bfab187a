/*
 * Loads the rig description from the content directory, defines the shared materials from it and
 * registers the builders of four prefabs under their names. The second overload does the
 * registering, so a caller can also pass in a description of its own.
 */
#include "game/rigs/ContentPrefabs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/MaterialLibrary.h"
#include "game/rigs/BodyDoublePrefab.h"
#include "game/rigs/ContentMaterials.h"
#include "game/rigs/DollPrefab.h"
#include "game/rigs/EnemyPrefab.h"
#include "game/rigs/PlayerRigPrefab.h"
#include "game/rigs/RigDescription.h"

void RegisterContentPrefabs(engine::Runtime& runtime) {
    auto rig = std::make_shared<const RigDescription>(
        RigDescription::LoadFile(RigDescription::DefaultPath(runtime.options().contentDirectory)));
    RegisterContentPrefabs(runtime, std::move(rig));
}

void RegisterContentPrefabs(engine::Runtime& runtime, std::shared_ptr<const RigDescription> rig) {
    // Materials are defined at once, ahead of the builders, which refer to them by name. The
    // lambdas below copy the shared pointer, so one description serves all four and lives as long
    // as any of them.
    ContentMaterials::Define(runtime.system<engine::MaterialLibrary>(), *rig);
    // Builders run when a prefab is first used; each keeps the description it was made from.
    runtime.prefabs().Define("Enemy", [rig](engine::GameObject& root) { EnemyPrefab::Build(root, *rig); });
    runtime.prefabs().Define("Doll", [rig](engine::GameObject& root) { DollPrefab::Build(root, *rig); });
    runtime.prefabs().Define("BodyDouble", [rig](engine::GameObject& root) { BodyDoublePrefab::Build(root, *rig); });
    runtime.prefabs().Define("PlayerRig", [rig](engine::GameObject& root) { PlayerRigPrefab::Build(root, *rig); });
}
