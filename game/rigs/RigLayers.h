#pragma once
// Layers and tags the rigs use (content/rigs/README.md lists them with their meaning).

class RigLayers {
public:
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;   // grab handles, weapons in hand
    static constexpr int kUi = 5;              // world-space boards
    static constexpr int kEnemy = 9;           // live ragdoll bones and cut bodies
    static constexpr int kDoll = 10;           // the doll's touchable body-part colliders
    static constexpr int kSwipePanel = 11;     // the plane swipes are read on
    static constexpr int kFireSurface = 12;    // the surface the fire hand slides on

    static constexpr const char* kEnemyTag = "Enemy";
    static constexpr const char* kDollTag = "VDDoll";
    static constexpr const char* kRightHandTag = "RightHand";
    static constexpr const char* kMainCameraTag = "MainCamera";
    static constexpr const char* kGroundTag = "Ground";
};
