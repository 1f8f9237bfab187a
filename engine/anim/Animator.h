#pragma once
// Animator: plays the states of a controller asset (see AnimationController), chosen by integer
// parameters, crossfading between them, and writes the local placement of the bones below its
// object in the runtime's animation phase. Switched off (SetEnabled(false)) it leaves the pose
// as it is, which a ragdoll then takes over.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationController.h"
#include "engine/anim/ClipBinding.h"
#include "engine/anim/PoseBuffer.h"
#include "engine/core/Component.h"

namespace engine {

class Animator final : public Component {
    COMPONENT(Animator)
public:
    std::string controller;     // name of a controller in content/animations
    float speed = 1;
    bool unscaledTime = false;  // runs on unscaled time (menus while the game is slowed)

    void SetInteger(std::string_view parameter, int value);
    int GetInteger(std::string_view parameter) const;  // 0 when never set
    // Jumps (with the state's crossfade) to a state by name; false if there is none.
    bool Play(std::string_view state);
    // Uses another controller from the next evaluation on.
    void SetController(std::string name);

    const std::string& currentState() const;  // empty before the first evaluation
    float stateTime() const { return stateTime_; }  // play time in the state (within the lap when looping)
    bool IsInState(std::string_view state) const { return currentState() == state; }
    bool inTransition() const { return fading_; }

    // Advances by dt seconds and writes the pose (the animation system calls it every frame).
    void Evaluate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
    void Methods(MethodList& m) override;
    std::string LoadProblem() override;

private:
    void PlayState(std::string state) { Play(state); }
    bool EnsureController();
    void Enter(int state, bool crossfade);
    bool StateLoops() const;

    std::shared_ptr<const AnimationController> asset_;
    std::string loadedName_;
    std::map<std::string, int, std::less<>> parameters_;
    bool parametersChanged_ = true;
    int state_ = -1;
    int requested_ = -1;  // from Play(name), taken at the next evaluation
    float stateTime_ = 0;
    bool firstStep_ = true;
    bool fading_ = false;
    float fadeTime_ = 0;
    float fadeDuration_ = 0;
    uint64_t serial_ = 0;  // grows on every state change, so events can tell
    ClipBinding binding_;
    PoseBuffer pose_;
};

}  // namespace engine
