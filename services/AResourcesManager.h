#pragma once
// AResourcesManager: the services layer's loader of content resources, the files under the
// content folder named by their path without the extension ("config/services"). A name that is
// absolute or climbs out of the content folder loads nothing, and only regular files are read.
// Nothing is cached, so there is nothing to unload.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

class AResourcesManager {
public:
    // The text of the resource, from path + ".json" or path + ".txt".
    static std::optional<std::string> Load(engine::Runtime& runtime, const std::string& path);
    // path + startIndex, path + (startIndex + 1), ... until one is missing.
    static std::vector<std::string> LoadIterator(engine::Runtime& runtime, const std::string& path, int startIndex = 0);
    // Every resource directly in the folder path, keyed by name.
    static std::map<std::string, std::string> LoadDictionary(engine::Runtime& runtime, const std::string& path);
    // The resource parsed as JSON; missing or unreadable gives an empty (null) value.
    static nlohmann::json LoadJson(engine::Runtime& runtime, const std::string& file);
    static void UnloadUnusedAssets(engine::Runtime& runtime);
};
