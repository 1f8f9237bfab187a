/*
 * Runs one clip at a time on a game object. Enabling adds the component to AnimationSystem, and
 * each Step advances the time, samples the bound clip, writes the pose and properties, then fires
 * the events passed. Play looks the clip up in AnimationLibrary and binds it to the object.
 * serial_ changes at each start, stop and rewind, which lets Step notice that an event handler has
 * taken over.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

void Animation::OnEnable() {
    runtime().system<AnimationSystem>().Add(*this);
    // Disabling leaves playing_ and time_ alone, so a clip cut off midway carries on from there
    // and is not started anew.
    if (playAutomatically && !clip.empty() && !playing_) Play();
}

void Animation::OnDisable() {
    if (auto* s = runtime().findSystem<AnimationSystem>()) s->Remove(*this);
}

// Clips not defined (yet) are left to Play's warning; the events of the known ones must reach
// a method of this object, or they would be dropped at every play.
std::string Animation::LoadProblem() {
    std::vector<std::string> names = clips;
    names.insert(names.begin(), clip);
    auto& library = runtime().system<AnimationLibrary>();
    for (const std::string& name : names) {
        if (name.empty() || !library.HasClip(name)) continue;
        const std::string problem = ClipBinding::UnansweredEvent(*library.Clip(name), gameObject());
        if (!problem.empty()) return "clip '" + name + "': " + problem;
    }
    return {};
}

void Animation::Fields(FieldVisitor& v) {
    VISIT(v, clip);
    VISIT(v, clips);
    VISIT(v, playAutomatically);
    VISIT(v, speed);
    VISIT(v, unscaledTime);
}

void Animation::Methods(MethodList& m) {
    m.Add("Play", &Animation::PlayByName);
    METHOD(m, PlayDefault);
    METHOD(m, Stop);
    METHOD(m, Rewind);
}

bool Animation::Play() {
    if (clip.empty()) {
        runtime().log().Warning("Animation on '" + gameObject().name() + "' has no default clip", Log::Category::Anim);
        return false;
    }
    return Play(clip);
}

bool Animation::Play(std::string_view name) {
    if (playing_ && current_ == name) return true;
    auto& library = runtime().system<AnimationLibrary>();
    auto asset = library.HasClip(name) ? library.Clip(name) : nullptr;
    // Returns before any state changes, so a clip already in progress keeps running.
    if (!asset) {
        runtime().log().Warning("Animation on '" + gameObject().name() + "': no clip '" + std::string(name) + "'", Log::Category::Anim);
        return false;
    }
    binding_.Bind(std::move(asset), gameObject(), pose_);
    current_ = std::string(name);
    playing_ = true;
    // Makes the next Step include its starting instant, so an event at time 0 is not missed.
    firstStep_ = true;
    time_ = 0;
    ++serial_;
    return true;
}

void Animation::Stop() {
    playing_ = false;
    time_ = 0;
    ++serial_;
}

void Animation::Rewind() {
    time_ = 0;
    firstStep_ = true;
    ++serial_;
}

void Animation::Step(float dt) {
    if (!playing_ || !binding_.bound()) return;
    const AnimationClip& c = *binding_.clip();
    float step = dt * speed;
    // A negative speed holds the clip still instead of playing it backwards.
    if (step < 0) step = 0;
    float from = time_;
    time_ += step;
    bool includeFrom = firstStep_;
    firstStep_ = false;

    pose_.ClearSamples();
    float t = binding_.ClipTime(time_, c.loop);
    binding_.SampleTransforms(t, pose_);
    pose_.Apply(1, false);
    binding_.ApplyProperties(t);

    uint64_t serial = serial_;
    // An event handler may destroy this component, so the check goes through a Ref and reads
    // serial_ only while it is alive. Disabling stops the remaining events but still lets the time
    // be settled below.
    Ref<Animation> self(this);
    auto sameRun = [&] { return self && self->serial_ == serial; };
    binding_.FireEvents(from, time_, includeFrom, c.loop, gameObject(),
                        [&] { return sameRun() && self->isActiveAndEnabled(); });
    if (!sameRun()) return;  // an event played, stopped or rewound: that call decides
    if (!c.loop && time_ >= c.length) {
        playing_ = false;
        time_ = c.length;
    } else if (c.loop && c.length > 0 && time_ >= c.length) {
        // With length 2, a time of 2.3 wraps to 0.3, keeping the overshoot. Length 0 is kept out,
        // as fmod by zero gives NaN.
        time_ = std::fmod(time_, c.length);
    }
}

}  // namespace engine
