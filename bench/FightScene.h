#pragma once
// The scene a fighting point stands in, for the benchmarks: a headless runtime with the game's
// types and prefabs, the camera, the scene singletons an enemy's life and death talk to, a wave
// with one point, and the ground. Enemies are spawned into the point.

#include <string>

#include "engine/core/Runtime.h"
#include "engine/math/MathTypes.h"

class EnemyController;
class GameManager;
namespace engine {
class GameObject;
}

class FightScene {
public:
    // dataName: the folder under the temporary directory the runtime keeps its data in.
    explicit FightScene(const std::string& dataName);

    engine::Runtime runtime;
    GameManager* game = nullptr;
    engine::GameObject* point = nullptr;

    // An Enemy from the prefab, placed at position and then put under the point.
    EnemyController& SpawnEnemy(const engine::Vector3& position);
};
