#include "services/QZManager.h"

engine::Ref<QZManager> QZManager::instance;

void QZManager::Awake() { instance = this; }

void QZManager::OnGameStarted(int /*level*/) { ++gamesStarted; }

void QZManager::OnGameFinished(bool win) { ++(win ? gamesWon : gamesLost); }

void QZManager::Methods(engine::MethodList& m) {
    m.Add("OnGameStarted", &QZManager::OnGameStarted);
    m.Add("OnGameFinished", &QZManager::OnGameFinished);
}
