#pragma once
// The doll's skin switch: each skin is two materials (body in slot 0, head in slot 1 of the
// doll mesh) and a set of props; wearing one hides the props of every other.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

namespace engine {
class SkinnedMeshRenderer;
}

class SkinActivator : public engine::Component {
    COMPONENT(SkinActivator)
public:
    struct SkinReferences {
        std::string name;
        engine::MaterialRef dollBodyMaterial;
        engine::MaterialRef dollHeadMaterial;
        std::vector<engine::Ref<engine::GameObject>> props;
        void Fields(engine::FieldVisitor& v);
    };

    std::vector<SkinReferences> skins;  // by the shop's skin index
    engine::Ref<engine::SkinnedMeshRenderer> dollMesh;

    void ActiveSkin(int i);

    void Start() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;
};
