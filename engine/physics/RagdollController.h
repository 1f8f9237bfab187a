#pragma once
// RagdollController: runs a ragdoll (bones with rigid bodies and joints) in one of two states.
// Alive: before each step every bone is driven towards its target pose, with a strength set by
// pinWeight (1 follows the pose exactly, 0 leaves the bone free). Dead: no drive, the body is
// limp under gravity, and its bones fall asleep once they have all come to rest (below
// limpSleepThreshold, by surface speed, or all together once they have stayed still for restTime);
// alive they keep their own sleep settings. While it follows its pose, its own bones do not
// collide with each other: the pose keeps them apart, and the checks cost a third of the
// contact work of a fight. The state can be switched at any time.
//
// The target pose of bone i is targets[i] (for example an animated copy of the skeleton); with
// no target it is the bone's rest pose captured at Awake, relative to this object (relative to
// the parent when this object is itself a bone), so the rest pose moves with the rig.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"

namespace engine {

class Rigidbody;
class Transform;

class RagdollController final : public Component {
    COMPONENT(RagdollController)
public:
    enum class State { Alive = 0, Dead = 1 };
    friend constexpr EnumRange EnumRangeOf(State) { return {State::Alive, State::Dead}; }

    std::vector<Ref<Rigidbody>> bones;  // empty at Awake: every Rigidbody on and under this object
    std::vector<Ref<Transform>> targets;
    float maxDriveSpeed = 20;          // metres per second the drive may ask for
    float maxDriveAngularSpeed = 40;   // radians per second
    // Near Bullet's own defaults (0.8 m/s, 1 rad/s), turning counted at each bone's farthest
    // point: a limp body jitters well above the usual 0.1 as its joints settle against their
    // limits, its small hands and feet most, and would never sleep.
    static constexpr float kLimpSleepThreshold = 0.5f;
    float limpSleepThreshold = kLimpSleepThreshold;
    // A limp body whose bones all stay within restDistance metres and restAngle radians of where
    // they were for restTime seconds is put to sleep as a whole. Bullet alone sleeps a bone only
    // after two seconds below its speed threshold, which a heap of jointed bones whose hands
    // and feet tremble in place almost never reaches. restTime 0 leaves it to Bullet.
    float restTime = 0.5f;
    float restDistance = 0.05f;
    float restAngle = 1.0f;

    State state() const { return state_; }
    void SetState(State s);
    bool isAlive() const { return state_ == State::Alive; }
    void SetAlive() { SetState(State::Alive); }
    void SetDead() { SetState(State::Dead); }
    float pinWeight() const { return pinWeight_; }
    void SetPinWeight(float w);

    // Takes the bones' current pose as the rest pose.
    void CaptureRestPose();
    // Where bone i is driven to (world space); false when the bone has no target.
    bool TargetPose(size_t i, Vector3& position, Quaternion& rotation) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Fields(FieldVisitor& v) override;
    void Methods(MethodList& m) override;

private:
    void SetStateValue(int s) { SetState(s == 1 ? State::Dead : State::Alive); }
    const Transform* ReferenceFrame() const;
    void ApplySleepThresholds();
    void RestWhenStill(float dt);
    void ApplySelfCollision();

    State state_ = State::Alive;
    float pinWeight_ = 1;
    struct Pose {
        Vector3 position{0.0f};
        Quaternion rotation{1, 0, 0, 0};
    };
    std::vector<Pose> rest_;
    struct OwnSleep {
        float threshold = 0;
        bool bySurfaceSpeed = false;
    };
    std::vector<OwnSleep> ownSleep_;  // each bone's own settings, kept while alive
    bool awake_ = false;                      // Awake has run: the bones are known
    int bodyGroup_ = 0;                       // the bones' group in the physics world
    std::vector<Pose> restCheck_;             // limp: each bone's pose when the stillness check began
    float stillFor_ = 0;                      // limp: seconds every bone has stayed near restCheck_
};

}  // namespace engine
