#pragma once
// Loads every shipped scene and prefab strictly, the way the game builds them, and reports every
// problem: a content mistake fails here (voodoria --check-content, the content test) instead of
// in a player's run. The runtime must already know the game's types, prefabs and scene list.
// Scenes are built into scratch scenes that never awaken, so nothing touches the data directory.

#include <string>
#include <vector>

namespace engine {
class Runtime;
}

class ContentCheck {
public:
    // One line per problem, naming the file, the object and the key; empty when all is sound.
    // A warning or error logged while loading counts as a problem too.
    // Turns the log's capture on (the warnings are read from it).
    static std::vector<std::string> Run(engine::Runtime& runtime);
    // Only the animation, material and sound files, which load at start: what the game itself
    // checks before its first frame. Needs the log's capture on from the runtime's start.
    static std::vector<std::string> Libraries(engine::Runtime& runtime);
};
