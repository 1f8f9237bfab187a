/*
 * Polls the game state every frame and touches the audio source only when the wanted loop changes.
 */
#include "game/presentation/MusicPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"

void MusicPlayer::Awake() {
    if (!music) music = gameObject().GetComponent<engine::AudioSource>();
    if (music) {
        music->loop = true;
        music->duckUnderEffects = true;
    }
}

const engine::AudioClipRef* MusicPlayer::Wanted() const {
    const GameManager* gm = GameManager::instance.get();
    // Without a game manager no loop is wanted, so Update stops the music.
    if (!gm) return nullptr;
    switch (gm->gameState) {
        case GameManager::GameState::HomeScreen: return &homeMusic;
        case GameManager::GameState::Running: return &playMusic;
        default: return nullptr;
    }
}

void MusicPlayer::Update() {
    if (!music) return;
    const engine::AudioClipRef* wanted = Wanted();
    // Compares addresses of this object's two clip fields, not the clips, so going from home to
    // play calls Play even if both hold the same clip.
    if (wanted == playing_) return;
    playing_ = wanted;
    if (!wanted) {
        music->Stop();
        return;
    }
    music->clip = *wanted;
    music->Play();
}

void MusicPlayer::Fields(engine::FieldVisitor& v) {
    VISIT(v, music);
    VISIT(v, homeMusic);
    VISIT(v, playMusic);
}
