/*
 * Turns parameter values and Play requests into a running state and writes that state's clip to
 * the objects below. A state is entered only in Evaluate; SetInteger, Play and SetController leave
 * it something to act on. Its order is load the controller, choose the state, advance time, write
 * pose and properties, fire events. Events come last, so the methods they call find this frame's
 * pose, and serial_ shows whether the state changed meanwhile.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
const std::string kNoState;
}

void Animator::OnEnable() { runtime().system<AnimationSystem>().Add(*this); }

void Animator::OnDisable() {
    if (auto* s = runtime().findSystem<AnimationSystem>()) s->Remove(*this);
}

// As Animation's: the events of every state's clip must reach a method of this object.
std::string Animator::LoadProblem() {
    auto& library = runtime().system<AnimationLibrary>();
    // HasController and HasClip are asked first because Controller and Clip would log a warning;
    // unknown names are not reported here.
    if (controller.empty() || !library.HasController(controller)) return {};
    for (const auto& state : library.Controller(controller)->states) {
        if (state.clip.empty() || !library.HasClip(state.clip)) continue;
        const std::string problem = ClipBinding::UnansweredEvent(*library.Clip(state.clip), gameObject());
        if (!problem.empty()) return "controller '" + controller + "' state '" + state.name + "': " + problem;
    }
    return {};
}

void Animator::Fields(FieldVisitor& v) {
    Component::Fields(v);  // a scene may place an animator switched off until it is needed
    VISIT(v, controller);
    VISIT(v, speed);
    VISIT(v, unscaledTime);
}

void Animator::Methods(MethodList& m) { m.Add("Play", &Animator::PlayState); }

void Animator::SetInteger(std::string_view parameter, int value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) {
        parameters_.emplace(std::string(parameter), value);
    } else if (it->second != value) {
        it->second = value;
    } else {
        // An unchanged value triggers no new match, so setting the same number every frame does
        // not pull the animator out of a state reached through Play.
        return;
    }
    parametersChanged_ = true;
}

int Animator::GetInteger(std::string_view parameter) const {
    auto it = parameters_.find(parameter);
    if (it != parameters_.end()) return it->second;
    if (asset_) {
        auto d = asset_->parameters.find(parameter);
        if (d != asset_->parameters.end()) return d->second;
    }
    return 0;
}

bool Animator::Play(std::string_view state) {
    if (!EnsureController()) return false;
    int i = asset_->Find(state);
    if (i < 0) return false;
    // Of several requests before the next Evaluate, the last one counts.
    requested_ = i;
    return true;
}

void Animator::SetController(std::string name) {
    controller = std::move(name);
}

const std::string& Animator::currentState() const {
    if (!asset_ || state_ < 0) return kNoState;
    return asset_->states[static_cast<size_t>(state_)].name;
}

// Loads the asset when controller and loadedName_ differ, and tells whether there is one to play.
// A name that failed is not tried again until the name changes.
bool Animator::EnsureController() {
    if (asset_ && loadedName_ == controller) return true;
    if (controller.empty()) return false;
    if (loadedName_ == controller) return false;  // already failed (and warned) for this name
    loadedName_ = controller;
    asset_ = runtime().system<AnimationLibrary>().Controller(controller);
    // Indices, fade and binding belong to the previous controller's states. parameters_ is kept,
    // so values carry over to the new one.
    state_ = -1;
    requested_ = -1;
    fading_ = false;
    binding_.Reset();
    if (asset_ && asset_->states.empty()) {
        runtime().log().Warning("animations: controller '" + controller + "' has no states", Log::Category::Anim);
        asset_.reset();
    }
    if (!asset_) return false;
    // Declared defaults, under any value set before the asset was loaded.
    for (const auto& [name, value] : asset_->parameters) parameters_.try_emplace(name, value);
    // Take every state's bones now, while the body is in its rest pose: a bone first keyed by a
    // later state must not take a pose a ragdoll left behind as its rest.
    auto& library = runtime().system<AnimationLibrary>();
    for (const auto& s : asset_->states) {
        if (!library.HasClip(s.clip)) continue;
        // The probe is thrown away; what remains is the slots that Bind asks pose_ for.
        ClipBinding probe;
        probe.Bind(library.Clip(s.clip), gameObject(), pose_);
    }
    parametersChanged_ = true;
    return true;
}

bool Animator::StateLoops() const {
    const auto& s = asset_->states[static_cast<size_t>(state_)];
    if (s.loop) return *s.loop;
    return binding_.clip() && binding_.clip()->loop;
}

void Animator::Enter(int state, bool crossfade) {
    const auto& s = asset_->states[static_cast<size_t>(state)];
    state_ = state;
    stateTime_ = 0;
    firstStep_ = true;
    ++serial_;
    float fade = crossfade ? asset_->CrossfadeInto(state) : 0.0f;
    if (fade > 0) {
        pose_.BeginCrossfade();
        fading_ = true;
        fadeTime_ = 0;
        fadeDuration_ = fade;
    } else {
        fading_ = false;
    }
    binding_.Bind(runtime().system<AnimationLibrary>().Clip(s.clip), gameObject(), pose_);
}

void Animator::Evaluate(float dt) {
    if (!EnsureController()) return;
    if (state_ < 0) {
        // With no match the first state is entered, and this first entry never fades.
        int first = asset_->Match(parameters_);
        Enter(first >= 0 ? first : 0, false);
        parametersChanged_ = false;
    }
    // A request goes before the parameters and restarts the state even if it is already playing; a
    // parameter match on the current state leaves it running.
    if (requested_ >= 0) {
        Enter(requested_, true);
        requested_ = -1;
    } else if (parametersChanged_) {
        parametersChanged_ = false;
        int next = asset_->Match(parameters_);
        if (next >= 0 && next != state_) Enter(next, true);
    }

    const auto& s = asset_->states[static_cast<size_t>(state_)];
    float step = dt * speed * s.speed;
    // FireEvents returns at once for a window that runs backwards, and this keeps its end from
    // falling before its start.
    if (step < 0) step = 0;
    bool loop = StateLoops();
    float from = stateTime_;
    stateTime_ += step;
    // Event windows leave out their start, so the first step includes it; otherwise an event at
    // time 0 would be missed.
    bool includeFrom = firstStep_;
    firstStep_ = false;

    float w = 1;
    bool blend = fading_;
    if (fading_) {
        // The fade runs on dt without either speed factor: 0.05 s into a 0.2 s fade gives w =
        // 0.25.
        fadeTime_ += dt;
        w = fadeDuration_ > 0 ? fadeTime_ / fadeDuration_ : 1.0f;
        if (w >= 1) fading_ = false;  // this frame still writes the faded-out channels home
    }
    pose_.ClearSamples();
    float t = binding_.ClipTime(stateTime_, loop);
    binding_.SampleTransforms(t, pose_);
    pose_.Apply(w, blend);
    binding_.ApplyProperties(t);

    // A method called by an event may destroy or disable this animator, or ask for another state;
    // the check then drops the remaining events.
    uint64_t serial = serial_;
    Ref<Animator> self(this);
    binding_.FireEvents(from, stateTime_, includeFrom, loop, gameObject(), [&] {
        return self && self->serial_ == serial && self->requested_ < 0 && self->isActiveAndEnabled();
    });
    // Keep looping time small so it never loses precision over a long run.
    float length = binding_.clip() ? binding_.clip()->length : 0.0f;
    // Wrapped only after the events, which need the unwrapped span: at length 1, a step from 0.95
    // to 1.02 is stored as 0.02.
    if (self && serial == serial_ && loop && length > 0 && stateTime_ >= length)
        stateTime_ = std::fmod(stateTime_, length);
}

}  // namespace engine
