#pragma once
// Registers the audio components with the type registry, so scene files can create them.

#include "engine/core/TypeRegistry.h"

namespace engine {
void RegisterAudioTypes(TypeRegistry& types);
}
