/*
 * Keeps a table of scenes by build index, each with a file path or a builder function; registering
 * an index again replaces its entry.
 */
#include "engine/core/SceneManager.h"

namespace engine {

void SceneManager::Register(int buildIndex, std::string path) {
    // The name is the file name up to its last dot: "levels/Boss.v2.json" gives "Boss.v2".
    std::string name = path;
    auto slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    entries_[buildIndex] = Entry{name, std::move(path), {}};
}

void SceneManager::Register(int buildIndex, std::string name, std::function<void(Scene&)> builder) {
    entries_[buildIndex] = Entry{std::move(name), {}, std::move(builder)};
}

bool SceneManager::Has(int buildIndex) const { return entries_.count(buildIndex) > 0; }

const SceneManager::Entry* SceneManager::Find(int buildIndex) const {
    auto it = entries_.find(buildIndex);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace engine
