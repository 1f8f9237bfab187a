#pragma once
// QZBootstrap: brings the services layer up before the first scene: the entry object with the
// data store and the language component, and under it the ads, purchases and settings
// components. It lives in the persistent scene for the whole run. A second call does nothing.

#include <optional>

#include "services/QZConfig.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

class QZBootstrap {
public:
    // config: instead of the configuration file (tests).
    static engine::GameObject& Spawn(engine::Runtime& runtime, std::optional<QZConfig> config = std::nullopt);
};
