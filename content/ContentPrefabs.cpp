/*
 * Loads the rig description, defines its materials and registers three prefabs that build their
 * objects from it. The description is shared and read-only, so the stored builders can use it long
 * after registration has returned.
 */
#include "content/ContentPrefabs.h"

#include "content/ContentMaterials.h"
#include "content/DollPrefab.h"
#include "content/EnemyPrefab.h"
#include "content/PlayerRigPrefab.h"
#include "content/RigDescription.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/MaterialLibrary.h"

void RegisterContentPrefabs(engine::Runtime& runtime) {
    auto rig = std::make_shared<const RigDescription>(
        RigDescription::LoadFile(RigDescription::DefaultPath(runtime.options().contentDirectory)));
    // Hands over the only reference held here; from then on the builders keep the description
    // alive.
    RegisterContentPrefabs(runtime, std::move(rig));
}

void RegisterContentPrefabs(engine::Runtime& runtime, std::shared_ptr<const RigDescription> rig) {
    // Materials are defined at once, while the prefab builders below run later and may name them.
    ContentMaterials::Define(runtime.system<engine::MaterialLibrary>(), *rig);
    // Builders run when a prefab is first used; each keeps the description it was made from.
    runtime.prefabs().Define("Enemy", [rig](engine::GameObject& root) { EnemyPrefab::Build(root, *rig); });
    runtime.prefabs().Define("Doll", [rig](engine::GameObject& root) { DollPrefab::Build(root, *rig); });
    runtime.prefabs().Define("PlayerRig", [rig](engine::GameObject& root) { PlayerRigPrefab::Build(root, *rig); });
}
