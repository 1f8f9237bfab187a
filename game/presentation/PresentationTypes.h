#pragma once

namespace engine {
class TypeRegistry;
}

// The presentation components (interface, sound, effects, time, ads, rating) by name.
void RegisterPresentationTypes(engine::TypeRegistry& types);
