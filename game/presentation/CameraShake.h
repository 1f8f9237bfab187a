#pragma once
// A small shake of the drawn view when a hit lands and a bigger one on a kill. It only moves what
// is drawn (the camera's view offset), never the camera itself, so touches, rays and every seeded
// result stay as they are. It is separate from the game-over shake (a clip on the camera pivot).
//
// One switch turns it off: `shakeEnabled`. It starts from the preference "reduceMotion"
// (1 = off) so a settings screen only has to write that key (and may flip the field at once).

#include "engine/core/Ref.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/MathTypes.h"

namespace engine {
class Camera;
}

class CameraShake : public engine::SceneInstance<CameraShake> {
    COMPONENT(CameraShake)
public:
    static constexpr const char* kReduceMotionKey = "reduceMotion";

    bool shakeEnabled = true;
    float hitStrength = 0.35f;   // trauma added by a hit (0..1)
    float killStrength = 0.7f;   // by a kill
    float maxOffset = 0.06f;     // view offset at full trauma, world units
    float maxRoll = 1.2f;        // degrees at full trauma
    float recovery = 2.5f;       // trauma lost per real second
    engine::Ref<engine::Camera> camera;  // the camera on the same object when unset

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodList& m) override;

    void ShakeOnHit() { AddTrauma(hitStrength); }
    void ShakeOnKill() { AddTrauma(killStrength); }
    void AddTrauma(float amount);
    float trauma() const { return trauma_; }

private:
    void Apply(const engine::Vector3& offset, float roll);

    void FollowPreference();

    float trauma_ = 0;
    bool reducedByPreference_ = false;
    double phase_ = 0;
};
