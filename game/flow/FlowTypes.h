#pragma once

namespace engine {
class TypeRegistry;
}

// The game-flow components (game manager, level loader, route) by name, with the first
// versions of the classes they call that have no registration of their own yet.
void RegisterFlowTypes(engine::TypeRegistry& types);
