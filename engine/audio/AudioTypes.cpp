/*
 * Makes AudioSource, the only type registered here, known to the given registry.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry& types) { types.Register<AudioSource>(); }

}  // namespace engine
