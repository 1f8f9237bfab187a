/*
 * Connects a clip's curves to real objects and plays them. Bind resolves the paths once, so the
 * per-frame methods walk ready lists; those lists point into the clip, which clip_ keeps alive.
 * SampleTransforms only fills slots of a PoseBuffer, which the caller applies, while
 * ApplyProperties writes to components and active flags directly. Both expect a time from
 * ClipTime, but FireEvents needs the unwrapped play time to tell laps apart.
 */
#include "engine/anim/ClipBinding.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/anim/FieldWriter.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

// A direct child wins over a deeper match; after that the first child's whole subtree is searched
// before the second's, so among equal names the order of children decides.
Transform* FindDescendant(Transform& t, const std::string& name) {
    for (Transform* c : t.children())
        if (c->gameObject().name() == name) return c;
    for (Transform* c : t.children())
        if (Transform* found = FindDescendant(*c, name)) return found;
    return nullptr;
}

// "a/b" is a path from the root; a bare name that is not a child is looked for deeper down, so
// humanoid clips can name bones without spelling out the skeleton.
Transform* Resolve(GameObject& root, const std::string& path) {
    if (path.empty()) return &root.transform();
    if (Transform* t = root.transform().Find(path)) return t;
    if (path.find('/') == std::string::npos) return FindDescendant(root.transform(), path);
    return nullptr;
}

Vector3 Sample3(const KeyframeTrack& track, float t) {
    float v[KeyframeTrack::kMaxDimensions];
    track.Evaluate(t, v);
    return {v[0], v[1], v[2]};
}

}  // namespace

void ClipBinding::Reset() {
    clip_.reset();
    transforms_.clear();
    properties_.clear();
    active_.clear();
}

// Paths that resolve to nothing are left out without a message, and a null clip leaves an empty
// binding that the other methods accept.
void ClipBinding::Bind(std::shared_ptr<const AnimationClip> clip, GameObject& root, PoseBuffer& pose) {
    Reset();
    clip_ = std::move(clip);
    if (!clip_) return;
    for (const auto& c : clip_->transforms)
        if (Transform* t = Resolve(root, c.path)) transforms_.push_back({pose.SlotFor(*t), &c});
    for (const auto& c : clip_->properties)
        if (Transform* t = Resolve(root, c.path)) properties_.push_back({&t->gameObject(), &c});
    for (const auto& c : clip_->active)
        if (Transform* t = Resolve(root, c.path)) active_.push_back({&t->gameObject(), &c});
}

// A play time of 5 in a clip of length 2 becomes 1 when looping and 2 when not; no clip or no
// length gives 0.
float ClipBinding::ClipTime(float playTime, bool loop) const {
    float length = clip_ ? clip_->length : 0.0f;
    if (length <= 0.0f) return 0.0f;
    if (loop) return Mathf::Repeat(playTime, length);
    return Mathf::Clamp(playTime, 0.0f, length);
}

void ClipBinding::SampleTransforms(float t, PoseBuffer& pose) const {
    if (!clip_) return;
    bool relative = clip_->relative;
    for (const BoundTransform& b : transforms_) {
        PoseBuffer::Slot& s = pose.slot(b.slot);
        if (!s.target) continue;
        const auto& c = *b.curves;
        if (!c.position.empty()) {
            Vector3 p = Sample3(c.position, t);
            s.sample.position = relative ? s.rest.position + p : p;
            s.sample.mask |= PoseBuffer::kPosition;
        }
        if (!c.rotation.empty()) {
            const Vector3 angles = Sample3(c.rotation, t);
            // The quaternion is rebuilt only when the angles differ from the last call's, which
            // spares the Euler conversion while a pose is held. The byte compare can at worst
            // rebuild for equal values such as 0 and -0.
            if (!b.turned || std::memcmp(&angles, &b.angles, sizeof angles) != 0) {
                b.angles = angles;
                b.rotation = Quat::Euler(angles);
                b.turned = true;
            }
            const Quaternion& q = b.rotation;
            s.sample.rotation = relative ? s.rest.rotation * q : q;
            s.sample.mask |= PoseBuffer::kRotation;
        }
        if (!c.scale.empty()) {
            Vector3 k = Sample3(c.scale, t);
            s.sample.scale = relative ? s.rest.scale * k : k;
            s.sample.mask |= PoseBuffer::kScale;
        }
    }
}

void ClipBinding::ApplyProperties(float t) const {
    float v[KeyframeTrack::kMaxDimensions];
    for (const BoundProperty& b : properties_) {
        GameObject* go = b.target.get();
        if (!go) continue;
        // Looked up on each call, so a component added or removed after Bind is handled.
        Component* c = go->GetComponent(b.curve->component);
        if (!c) continue;
        b.curve->values.Evaluate(t, v);
        FieldWriter::Write(*c, b.curve->field, v, b.curve->values.dimensions());
    }
    for (const BoundActive& b : active_) {
        GameObject* go = b.target.get();
        if (!go) continue;
        b.curve->values.Evaluate(t, v);
        bool on = v[0] > 0.5f;
        // SetActive is called only on a change, not on every frame the key holds.
        if (go->activeSelf() != on) go->SetActive(on);
    }
}

// Gives a message for the first event that no component can take, or an empty string if there is
// none.
std::string ClipBinding::UnansweredEvent(const AnimationClip& clip, GameObject& receiver) {
    for (const AnimationClip::Event& e : clip.events) {
        bool answered = false;
        for (const auto& c : receiver.components()) answered = answered || c->MethodTable().Find(e.method);
        if (!answered) {
            char at[32];
            std::snprintf(at, sizeof at, "%g", e.time);
            return "event '" + e.method + "' at " + at + " s: no component of the object has that method";
        }
    }
    return {};
}

void ClipBinding::FireEvents(float from, float to, bool includeFrom, bool loop, GameObject& receiver,
                             const std::function<bool()>& keepGoing) const {
    if (!clip_ || clip_->events.empty() || to < from) return;
    Ref<GameObject> target(&receiver);
    float length = clip_->length;
    // The start is left out and the end included, so an event on the border of two steps fires
    // once.
    auto inWindow = [&](float at) { return (at > from || (includeFrom && at >= from)) && at <= to; };
    auto fire = [&](const AnimationClip::Event& e) {
        if (!target) return false;
        target->SendMessage(e.method, e.argument);
        // After a false result the loops return without touching clip_ again, since the called
        // method may have destroyed this binding.
        return keepGoing();
    };
    if (!loop || length <= 0.0f) {
        for (const auto& e : clip_->events)
            if (inWindow(e.time) && !fire(e)) return;
        return;
    }
    // A huge step (a hitch) fires each event at most a few times rather than once per lap.
    constexpr int kMaxLaps = 4;
    // Each lap shifts the event times: with length 2 and a step from 1.9 to 2.1, an event at 0.05
    // is tested at 0.05 and at 2.05, and only the second fires. The cap allows the starting lap
    // and four more.
    double firstLap = std::floor(double(from) / length);
    double lastLap = std::min(std::floor(double(to) / length), firstLap + kMaxLaps);
    for (double lap = firstLap; lap <= lastLap; lap += 1.0)
        for (const auto& e : clip_->events)
            if (inWindow(static_cast<float>(lap * length + e.time)) && !fire(e)) return;
}

}  // namespace engine
