#pragma once
// Entry object of the publisher services layer. Only the game's start and end reports so far.

#include "engine/core/Component.h"

class QZManager : public engine::Component {
    COMPONENT(QZManager)
public:
    static engine::Ref<QZManager> instance;

    int gamesStarted = 0;
    int gamesWon = 0;
    int gamesLost = 0;

    void Awake() override;
    void OnGameStarted(int level);
    void OnGameFinished(bool win);

    void Methods(engine::MethodList& m) override;
};
