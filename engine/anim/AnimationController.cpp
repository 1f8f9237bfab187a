/*
 * Builds a controller from JSON, stopping at the first bad entry, and answers which state a set of
 * parameter values selects. FromJson returns a complete object or throws, so callers never hold a
 * half-read one. States are handled by their index in the states list, and that order is also
 * their priority, because Match stops at the first fit.
 */
#include "engine/anim/AnimationController.h"

#include "engine/anim/AnimationClip.h"

#include <cmath>

namespace engine {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& controller, const std::string& what) {
    throw AnimationFormatError("controller '" + controller + "': " + what);
}

float Number(const json& v, const std::string& n, const std::string& what) {
    // The comparison is negated so that NaN fails as well; 1e30 lies inside the float range, so
    // the cast below cannot overflow to infinity.
    if (!v.is_number() || !(std::fabs(v.get<double>()) <= 1e30)) Fail(n, what + " must be a number");
    return static_cast<float>(v.get<double>());
}

float NonNegative(const json& v, const std::string& n, const std::string& what) {
    float f = Number(v, n, what);
    if (f < 0) Fail(n, what + " must be >= 0");
    return f;
}

}  // namespace

// A condition holds when the parameter equals any of its values, and a state fits when all its
// conditions hold. With AnimNumber in [11, 12], the value 12 fits and 13 does not.
int AnimationController::Match(const std::map<std::string, int, std::less<>>& values) const {
    for (size_t i = 0; i < states.size(); ++i) {
        const State& s = states[i];
        if (s.when.empty()) continue;  // reached only by name or as the entry state
        bool all = true;
        for (const Condition& c : s.when) {
            auto it = values.find(c.parameter);
            // A parameter absent from the map counts as 0, so a condition that wants 0 holds
            // before anything is set.
            int v = it == values.end() ? 0 : it->second;
            bool any = false;
            for (int want : c.values) any = any || want == v;
            all = all && any;
        }
        if (all) return static_cast<int>(i);
    }
    return -1;
}

int AnimationController::Find(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// An index outside the list, -1 included, gets the controller's default. A state's own 0 is kept
// and means a cut without fading; its initial -1 falls back to the default.
float AnimationController::CrossfadeInto(int state) const {
    if (state < 0 || state >= static_cast<int>(states.size())) return crossfade;
    float own = states[static_cast<size_t>(state)].crossfade;
    return own >= 0 ? own : crossfade;
}

AnimationController AnimationController::FromJson(const json& desc) {
    if (!desc.is_object()) throw AnimationFormatError("a controller must be a JSON object");
    if (!desc.contains("name") || !desc["name"].is_string() || desc["name"].get<std::string>().empty())
        throw AnimationFormatError("a controller needs a \"name\"");
    AnimationController c;
    c.name = desc["name"].get<std::string>();
    const std::string& n = c.name;
    if (desc.contains("crossfade")) c.crossfade = NonNegative(desc["crossfade"], n, "crossfade");
    if (desc.contains("parameters")) {
        if (!desc["parameters"].is_object()) Fail(n, "'parameters' maps names to integer defaults");
        for (auto& [key, v] : desc["parameters"].items()) {
            if (!v.is_number_integer()) Fail(n, "parameter '" + key + "' needs an integer default");
            c.parameters[key] = v.get<int>();
        }
    }
    if (!desc.contains("states") || !desc["states"].is_array() || desc["states"].empty())
        Fail(n, "needs a non-empty list of 'states'");
    for (const json& s : desc["states"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            Fail(n, "every state needs a name");
        State state;
        state.name = s["name"].get<std::string>();
        std::string where = "state '" + state.name + "'";
        // Only the states read so far are in c, so the second of two equal names is the one
        // refused.
        if (c.Find(state.name) >= 0) Fail(n, where + " is listed twice");
        if (!s.contains("clip") || !s["clip"].is_string()) Fail(n, where + " needs a clip");
        state.clip = s["clip"].get<std::string>();
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) Fail(n, where + ": 'loop' must be true or false");
            state.loop = s["loop"].get<bool>();
        }
        if (s.contains("speed")) {
            state.speed = Number(s["speed"], n, where + " speed");
        }
        if (s.contains("crossfade")) state.crossfade = NonNegative(s["crossfade"], n, where + " crossfade");
        // An empty 'when' object passes but adds no condition, so Match never picks that state.
        if (s.contains("when")) {
            if (!s["when"].is_object()) Fail(n, where + ": 'when' maps parameters to values");
            for (auto& [param, v] : s["when"].items()) {
                Condition cond;
                cond.parameter = param;
                if (v.is_number_integer()) {
                    cond.values.push_back(v.get<int>());
                } else if (v.is_array() && !v.empty()) {
                    for (const json& x : v) {
                        if (!x.is_number_integer()) Fail(n, where + ": values of '" + param + "' must be integers");
                        cond.values.push_back(x.get<int>());
                    }
                } else {
                    // An empty list ends here too: a condition without values could never hold.
                    Fail(n, where + ": '" + param + "' needs an integer or a list of integers");
                }
                // A parameter named only in a condition is declared with 0, the value Match
                // assumes for a missing one. One listed in 'parameters' keeps its default, since
                // that block was read earlier.
                if (!c.parameters.count(param)) c.parameters[param] = 0;
                state.when.push_back(std::move(cond));
            }
        }
        c.states.push_back(std::move(state));
    }
    return c;
}

}  // namespace engine
