/*
 * Dresses the doll in the skin whose index is stored in the player preferences, or skin 0 when
 * nothing is stored. ActiveSkin can also be called by name through the method list, and does not
 * write the choice back.
 */
#include "game/player/SkinActivator.h"

#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/SkinnedMeshRenderer.h"

void SkinActivator::SkinReferences::Fields(engine::FieldVisitor& v) {
    VISIT(v, name);
    VISIT(v, dollBodyMaterial);
    VISIT(v, dollHeadMaterial);
    VISIT(v, props);
}

void SkinActivator::Start() { ActiveSkin(runtime().system<engine::PlayerPrefs>().GetInt("SelectedSkin", 0)); }

void SkinActivator::ActiveSkin(int i) {
    // Everything is hidden before the chosen props are shown, so a prop listed under two skins
    // still ends up visible.
    for (auto& skin : skins)
        for (auto& prop : skin.props)
            if (prop) prop->SetActive(false);
    if (i < 0 || i >= static_cast<int>(skins.size())) {
        // A stored skin this doll does not have: it goes bare rather than wearing a wrong one.
        runtime().log().Warning("SkinActivator: no skin " + std::to_string(i) + " on " + gameObject().name());
        return;
    }
    SkinReferences& skin = skins[i];
    for (auto& prop : skin.props)
        if (prop) prop->SetActive(true);
    if (dollMesh) {
        std::vector<engine::MaterialRef> slots;
        // The current materials are copied first so that slots past 1 survive: a mesh with three
        // keeps its third, and a mesh with one grows to two.
        for (const engine::MaterialPtr& m : dollMesh->sharedMaterials()) slots.emplace_back(m);
        if (slots.size() < 2) slots.resize(2);
        slots[0] = skin.dollBodyMaterial;
        slots[1] = skin.dollHeadMaterial;
        dollMesh->SetSharedMaterials(slots);
    }
    runtime().log().Info("Active Skin : " + std::to_string(i));
}

void SkinActivator::Fields(engine::FieldVisitor& v) {
    VISIT(v, skins);
    VISIT(v, dollMesh);
}

void SkinActivator::Methods(engine::MethodList& m) { METHOD(m, ActiveSkin); }
