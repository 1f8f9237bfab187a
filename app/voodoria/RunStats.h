#pragma once
// What a run did, for --summary and --levels: levels completed, game overs, kills and the
// player's balances, read from the game's own objects after every frame.

#include <set>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

class RunStats {
public:
    RunStats(engine::Runtime& runtime, bool autoplay);
    void BeforeFrame();
    void AfterFrame();
    int levelsCompleted() const { return levelsCompleted_; }
    nlohmann::json Summary() const;

private:
    engine::Runtime& runtime_;
    bool autoplay_;
    int levelsCompleted_ = 0;
    int gameOvers_ = 0;
    int kills_ = 0;
    int lastState_ = -1;
    const void* lastManager_ = nullptr;
    std::set<unsigned long long> deadEnemies_;  // instance ids already counted
};
