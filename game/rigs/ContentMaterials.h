#pragma once
// The shared materials of the rigs, by name: the 13 living and 13 dead enemy looks (with the
// outline properties the focus outline writes), skin, shoes, the palette of the props, the doll
// skins and the overlays of burning bones (the rig description names skin, shoes and overlays).

#include <string>

class RigDescription;

namespace engine {
class MaterialLibrary;
}

class ContentMaterials {
public:
    static void Define(engine::MaterialLibrary& library, const RigDescription& rig);

    static std::string EnemyLook(const std::string& look) { return "Enemy/" + look; }
    static std::string EnemyDeadLook(const std::string& look) { return "Enemy/" + look + "/Dead"; }
    static std::string Palette(const std::string& color) { return "Rig/" + color; }
    static std::string DollBody(const std::string& skin) { return "Doll/" + skin + "/Body"; }
    static std::string DollHead(const std::string& skin) { return "Doll/" + skin + "/Head"; }
    static constexpr const char* kBoard = "Fx/Board";
    static constexpr const char* kGround = "Level/Ground";
};
