#pragma once
// Registers the player's components: the controls, the hand rigs and the rig dressing.

namespace engine {
class TypeRegistry;
}

void RegisterPlayerTypes(engine::TypeRegistry& types);
