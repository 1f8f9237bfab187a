/*
 * Fills the material library with flat-coloured materials whose names come from the helpers in
 * ContentMaterials and from the rig description. Prefab builders ask for the same names later, so
 * both sides must go through the same helpers.
 */
#include "game/rigs/ContentMaterials.h"

#include <memory>

#include "engine/render/MaterialLibrary.h"
#include "game/rigs/RigDescription.h"

namespace {

void Add(engine::MaterialLibrary& library, const std::string& name, const engine::Color& color, bool outline = false) {
    auto m = std::make_shared<engine::Material>(name);
    m->SetColor(color);
    if (outline) {
        // The focus outline switches these between yellow / 3 and black / 2.
        m->SetColor("_OutlineColor", engine::Color(0, 0, 0, 1));
        m->SetFloat("_OutlineWidth", 2);
    }
    library.Add(m);
}

engine::Color Tint(const engine::Color& c, float k) {
    // Dead bodies are greyed and darkened so a corpse reads at a glance.
    float grey = (c.r + c.g + c.b) / 3;
    // Moves each channel halfway to the average, then scales it by k. Red (1, 0, 0) with k 0.5 has
    // grey 0.333, giving about 0.333 for red and 0.083 for green and blue. Alpha is left as it
    // was.
    auto mix = [&](float v) { return (v * 0.5f + grey * 0.5f) * k; };
    return {mix(c.r), mix(c.g), mix(c.b), c.a};
}

}  // namespace

void ContentMaterials::Define(engine::MaterialLibrary& library, const RigDescription& rig) {
    for (const auto& look : rig.skins) {
        Add(library, EnemyLook(look.name), look.color, true);
        Add(library, EnemyDeadLook(look.name), Tint(look.color, rig.deadTint), true);
    }
    Add(library, rig.materials.skin, rig.skinTone);
    Add(library, rig.materials.zombieSkin, rig.zombieSkinTone);
    Add(library, rig.materials.shoes, rig.shoeColor);
    for (const auto& [name, color] : rig.palette) Add(library, Palette(name), color);
    for (const auto& skin : rig.dollSkins) {
        // Only the body gets the outline properties; the head is added without them.
        Add(library, DollBody(skin.name), skin.body, true);
        Add(library, DollHead(skin.name), skin.head);
    }
    Add(library, rig.materials.acid, engine::Color(0.45f, 0.95f, 0.2f, 0.85f));
    Add(library, rig.materials.lava, engine::Color(1.0f, 0.35f, 0.05f, 0.9f));
    Add(library, kBoard, engine::Color(0.1f, 0.1f, 0.12f, 0.85f));
    Add(library, kGround, engine::Color(0.55f, 0.62f, 0.5f, 1));
}
