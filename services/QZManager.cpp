#include "services/QZManager.h"

void QZManager::OnGameStarted(int /*level*/) { ++gamesStarted; }

void QZManager::OnGameFinished(bool win) { ++(win ? gamesWon : gamesLost); }

void QZManager::Methods(engine::MethodList& m) {
    METHOD(m, OnGameStarted);
    METHOD(m, OnGameFinished);
}
