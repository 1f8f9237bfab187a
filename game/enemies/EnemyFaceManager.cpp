/*
 * Switches the face objects by comparing each index with the requested one, passing over empty
 * entries in the list.
 */
#include "game/enemies/EnemyFaceManager.h"

void EnemyFaceManager::ToggleEnemyFace(int value) {
    for (size_t i = 0; i < Faces.size(); ++i)
        if (Faces[i]) Faces[i]->SetActive(static_cast<int>(i) == value);
}

void EnemyFaceManager::Fields(engine::FieldVisitor& v) { VISIT(v, Faces); }

void EnemyFaceManager::Methods(engine::MethodList& m) {
    METHOD(m, ToggleEnemyFace);
}
