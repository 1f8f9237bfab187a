/*
 * Refuses every screenshot and puts the reason, with the requested path in it, into error.
 */
#include "engine/render/NullRenderBackend.h"

namespace engine {

bool NullRenderBackend::Screenshot(const std::filesystem::path& path, const RenderFrame&, std::string& error) {
    error = "cannot save " + path.string() + ": screenshots need the GL renderer (this run draws nothing)";
    return false;
}

}  // namespace engine
