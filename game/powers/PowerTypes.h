#pragma once
// Registers the component types of the powers and upgrade screens.

namespace engine {
class TypeRegistry;
}

void RegisterPowerTypes(engine::TypeRegistry& types);
