#pragma once
// Entry object of the publisher services layer. Only the game's start and end reports so far.

#include "engine/core/SceneInstance.h"

class QZManager : public engine::SceneInstance<QZManager> {
    COMPONENT(QZManager)
public:
    int gamesStarted = 0;
    int gamesWon = 0;
    int gamesLost = 0;

    void OnGameStarted(int level);
    void OnGameFinished(bool win);

    void Methods(engine::MethodList& m) override;
};
