/*
 * Caches the clip found for a name and drops it when the name changes.
 */
#include "engine/audio/AudioClipRef.h"

#include "engine/audio/AudioLibrary.h"

namespace engine {

void AudioClipRef::SetName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    clip_.reset();
}

std::shared_ptr<const AudioClip> AudioClipRef::Resolve(AudioLibrary& library) const {
    // A failed lookup leaves clip_ null, so the next call asks the library again.
    if (!clip_ && !name_.empty()) clip_ = library.Find(name_);
    return clip_;
}

void Visit(FieldVisitor& v, const char* name, AudioClipRef& clip) {
    std::string text = clip.name();
    v.Value(name, text);
    clip.SetName(std::move(text));
}

}  // namespace engine
