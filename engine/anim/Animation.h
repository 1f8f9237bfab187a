#pragma once
// Animation: plays named clips on its object (legacy style, no blending): the object's and its
// children's placement, active flags and reflected component fields, plus events sent to the
// object by name. A clip that does not loop stops on its last frame and keeps that pose.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/ClipBinding.h"
#include "engine/anim/PoseBuffer.h"
#include "engine/core/Component.h"

namespace engine {

class Animation final : public Component {
    COMPONENT(Animation)
public:
    std::string clip;                // the default clip
    std::vector<std::string> clips;  // the clips this object plays (documentation for content)
    bool playAutomatically = true;   // the default clip starts whenever the object is enabled
    float speed = 1;
    bool unscaledTime = false;

    // Starts the clip from its beginning unless it is already playing (Stop first to restart).
    // False, with a warning, when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    void Stop();    // the pose stays where it is
    void Rewind();  // the playing clip starts over
    bool isPlaying() const { return playing_; }
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
    const std::string& currentClip() const { return current_; }
    float time() const { return time_; }

    // Advances by dt seconds and writes the pose (the animation system calls it every frame).
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldVisitor& v) override;
    void Methods(MethodList& m) override;
    std::string LoadProblem() override;

private:
    void PlayByName(std::string name) { Play(name); }
    void PlayDefault() { Play(); }

    std::string current_;
    bool playing_ = false;
    bool firstStep_ = true;
    float time_ = 0;
    uint64_t serial_ = 0;  // grows on every Play/Stop, so events can tell
    ClipBinding binding_;
    PoseBuffer pose_;
};

}  // namespace engine
