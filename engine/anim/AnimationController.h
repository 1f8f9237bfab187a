#pragma once
// AnimationController: the states of an Animator. Integer parameters select the state: the
// first state whose conditions all hold is entered (with a crossfade); while no state matches,
// the current one goes on. The first state is the entry state.
//
//   {"name": "Enemy", "parameters": {"AnimNumber": 0}, "crossfade": 0.2,
//    "states": [{"name": "Idle", "clip": "EnemyIdle", "when": {"AnimNumber": 0}},
//               {"name": "Attack", "clip": "EnemyAttack", "when": {"AnimNumber": [11, 12]},
//                "loop": true, "speed": 1.2, "crossfade": 0.1}]}

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AnimationController {
public:
    struct Condition {
        std::string parameter;
        std::vector<int> values;  // any of them
    };
    struct State {
        std::string name;
        std::string clip;
        std::optional<bool> loop;  // unset: the clip's own setting
        float speed = 1;
        float crossfade = -1;      // seconds into this state; negative: the controller's default
        std::vector<Condition> when;
    };

    std::string name;
    std::map<std::string, int, std::less<>> parameters;  // declared parameters and their defaults
    float crossfade = 0.15f;
    std::vector<State> states;

    // The first state whose conditions hold for these values, or -1.
    int Match(const std::map<std::string, int, std::less<>>& values) const;
    int Find(std::string_view stateName) const;
    float CrossfadeInto(int state) const;

    // Throws AnimationFormatError naming the controller and the offending entry.
    static AnimationController FromJson(const nlohmann::json& desc);
};

}  // namespace engine
