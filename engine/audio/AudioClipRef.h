#pragma once
// AudioClipRef: how a component field names a clip. Scene and prefab files store the clip's
// name ("levelCompleteSound", "pinStabSounds/1"); the clip itself is looked up in the
// AudioLibrary on first use and kept.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"

namespace engine {

class AudioLibrary;

class AudioClipRef {
public:
    AudioClipRef() = default;
    AudioClipRef(std::string name) : name_(std::move(name)) {}
    AudioClipRef(const char* name) : name_(name) {}
    AudioClipRef(std::shared_ptr<const AudioClip> clip)
        : name_(clip ? clip->name() : std::string()), clip_(std::move(clip)) {}

    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty() && !clip_; }
    void SetName(std::string name);
    // Null when the library has no clip of that name.
    std::shared_ptr<const AudioClip> Resolve(AudioLibrary& library) const;

private:
    std::string name_;
    mutable std::shared_ptr<const AudioClip> clip_;
};

void Visit(FieldVisitor& v, const char* name, AudioClipRef& clip);

}  // namespace engine
