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
    // True once the level last completed has been left: its rewards are collected and saved.
    bool levelLeft() const;
    nlohmann::json Summary() const;

private:
    engine::Runtime& runtime_;
    bool autoplay_;
    int levelsCompleted_ = 0;
    int gameOvers_ = 0;
    int kills_ = 0;
    // The balances as last seen in a level; the boot scene between levels has no managers.
    int souls_ = 0;
    int coins_ = 0;
    int levelNumber_ = 0;
    int lastState_ = -1;
    // Instance ids (0: none): a new scene's manager may reuse the old one's memory.
    unsigned long long lastManager_ = 0;
    unsigned long long completedManager_ = 0;  // the game manager of the last completed level
    std::set<unsigned long long> deadEnemies_;  // instance ids already counted
};
