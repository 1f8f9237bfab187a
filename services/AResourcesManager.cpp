/*
 * Reads text resources from the content directory by names given without extension. Each public
 * loader passes its name through Resolve, which confines it to that directory, and reads files
 * with ReadRegular. What cannot be found comes back as an empty result or a null JSON value, and
 * the outcome is logged.
 */
#include "services/AResourcesManager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "services/QZConfig.h"
#include "services/QZManager.h"

namespace fs = std::filesystem;

namespace {

// Order matters: LoadQuiet returns the first match, so a .json file wins over a .txt file of the
// same name.
const char* const kExtensions[] = {".json", ".txt"};

void DebugLine(engine::Runtime& runtime, const std::string& text) {
    // Without a QZManager instance nothing is logged.
    const bool wanted = QZManager::instance && (QZManager::instance->qzConfig.activeLogs & QZConfig::XWResourceLoad);
    if (wanted) runtime.log().Info("[Toolbelt - Ressource Loader] " + text, engine::Log::Category::Services);
}

// The file a resource name stands for, or nothing for a name that would leave the content folder.
std::optional<fs::path> Resolve(engine::Runtime& runtime, const std::string& name) {
    const fs::path relative(name);
    if (name.empty() || relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return std::nullopt;
    // Compares whole path components, so "a/../b" is refused even though it stays inside, while
    // "a..b" is accepted.
    for (const fs::path& part : relative)
        if (part == "..") return std::nullopt;
    return runtime.options().contentDirectory / relative;
}

std::optional<std::string> ReadRegular(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;  // no FIFOs, devices or folders
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file gives an empty string, which still counts as found.
    return text.str();
}

std::optional<std::string> LoadQuiet(engine::Runtime& runtime, const std::string& path) {
    const auto base = Resolve(runtime, path);
    if (!base) return std::nullopt;
    // The extension is appended, not replaced, so "level1.5" becomes "level1.5.json".
    for (const char* ext : kExtensions)
        if (auto text = ReadRegular(fs::path(base->string() + ext))) return text;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AResourcesManager::Load(engine::Runtime& runtime, const std::string& path) {
    auto text = LoadQuiet(runtime, path);
    DebugLine(runtime, "[" + path + "] : " + std::to_string(text ? 1 : 0) + " text load !");
    return text;
}

std::vector<std::string> AResourcesManager::LoadIterator(engine::Runtime& runtime, const std::string& path,
                                                         int startIndex) {
    std::vector<std::string> found;
    // Stops at the first gap: with files 0, 1 and 3 only two texts are returned. Results are
    // packed from 0, so with a start index of 5 the first entry is file 5. A negative start counts
    // as 0.
    for (int i = std::max(0, startIndex);; ++i) {
        auto text = LoadQuiet(runtime, path + std::to_string(i));
        if (!text) break;
        found.push_back(std::move(*text));
    }
    DebugLine(runtime, "[" + path + "] : " + std::to_string(found.size()) + " text load !");
    return found;
}

std::map<std::string, std::string> AResourcesManager::LoadDictionary(engine::Runtime& runtime, const std::string& path) {
    std::map<std::string, std::string> found;
    const auto folder = Resolve(runtime, path);
    std::error_code ec;
    if (folder && fs::is_directory(*folder, ec)) {
        for (const auto& entry : fs::directory_iterator(*folder, ec)) {
            const fs::path& file = entry.path();
            bool known = false;
            for (const char* ext : kExtensions) known = known || file.extension() == ext;
            // Keys are names without extension, and the first file listed under a name is kept.
            // Subfolders are not searched.
            if (!known || found.count(file.stem().string())) continue;
            if (auto text = ReadRegular(file)) found.emplace(file.stem().string(), std::move(*text));
        }
    }
    DebugLine(runtime, "[" + path + "] : " + std::to_string(found.size()) + " text load !");
    return found;
}

nlohmann::json AResourcesManager::LoadJson(engine::Runtime& runtime, const std::string& file) {
    const auto text = LoadQuiet(runtime, file);
    if (!text) {
        runtime.log().Info("[JSON]: " + file + " not found !", engine::Log::Category::Services);
        // A missing file and invalid JSON both return null; only the log level and message differ.
        return {};
    }
    nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_discarded()) {
        runtime.log().Warning("[JSON]: " + file + " is not valid JSON", engine::Log::Category::Services);
        return {};
    }
    return value;
}

// Only logs, since the loaders return their text by value and keep none of it here.
void AResourcesManager::UnloadUnusedAssets(engine::Runtime& runtime) { DebugLine(runtime, "unload unused assets"); }
