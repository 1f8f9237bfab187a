#pragma once
// Scenes by build index. Index 0 is the boot scene. A load replaces the active scene at the end
// of the frame; objects moved to the persistent scene (DontDestroyOnLoad) stay.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Scene;

class SceneManager {
public:
    // A scene by file; or by code (tests and generated scenes).
    void Register(int buildIndex, std::string path);
    void Register(int buildIndex, std::string name, std::function<void(Scene&)> builder);
    bool Has(int buildIndex) const;
    int sceneCountInBuildSettings() const { return static_cast<int>(entries_.size()); }

    void LoadScene(int buildIndex) { pending_ = buildIndex; }
    std::optional<int> pending() const { return pending_; }
    void ClearPending() { pending_.reset(); }

    struct Entry {
        std::string name;
        std::string path;                    // JSON file, or empty
        std::function<void(Scene&)> builder;  // or code
    };
    const Entry* Find(int buildIndex) const;

private:
    std::map<int, Entry> entries_;
    std::optional<int> pending_;
};

}  // namespace engine
