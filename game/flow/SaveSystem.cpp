#include "game/flow/SaveSystem.h"

#include <memory>
#include <system_error>

#include "engine/core/Runtime.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/PlayerPrefs.h"

std::filesystem::path SaveSystem::PathOf(const engine::Runtime& runtime, std::string_view fileName) {
    const auto& dir = runtime.options().dataDirectory;
    if (dir.empty()) return {};
    // The names begin with the separator: the data directory followed directly by the name.
    return std::filesystem::path(dir.string() + std::string(fileName));
}

bool SaveSystem::Write(engine::Runtime& runtime, std::string_view fileName, const DataHolder& record) {
    const std::filesystem::path path = PathOf(runtime, fileName);
    if (path.empty()) return false;  // no data directory: nothing is stored this run
    std::string data;
    try {
        data = record.Serialize();
    } catch (const std::exception& e) {
        runtime.log().Error(std::string("cannot save ") + std::string(fileName) + ": " + e.what());
        return false;
    }
    auto failed = std::make_shared<bool>(false);
    runtime.system<engine::FileWriter>().Write(
        path, std::move(data), [&runtime, failed, name = std::string(fileName)](const std::string& error) {
            if (error.empty()) return;
            *failed = true;
            runtime.log().Error("cannot save " + name + ": " + error);
        });
    return !*failed;
}

std::optional<DataHolder> SaveSystem::Load(engine::Runtime& runtime, std::string_view fileName,
                                           const std::function<bool()>& saveFromOwner) {
    const std::filesystem::path path = PathOf(runtime, fileName);
    if (path.empty()) return std::nullopt;
    // What was saved to it before is on disk before the file is looked at.
    auto& writer = runtime.system<engine::FileWriter>();
    writer.Wait(path);
    auto& prefs = runtime.system<engine::PlayerPrefs>();
    const std::string key(fileName);
    std::error_code ec;
    if (!prefs.HasKey(key)) {
        if (prefs.foundDamaged() && std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
            // The key may have been lost with the damaged store: the file is the player's progress.
            runtime.log().Warning("preferences were damaged, so " + key + " lost its key; the save file " +
                                  path.string() + " is kept and trusted again");
        } else {
            // A file without its key is left over from a cleared store: never trust it.
            std::filesystem::remove(path, ec);
            if (ec) {
                runtime.log().Warning("cannot remove untrusted save " + path.string() + ": " + ec.message());
                return std::nullopt;
            }
        }
        prefs.SetInt(key, 1);
    }
    const auto type = std::filesystem::symlink_status(path, ec).type();
    if (type == std::filesystem::file_type::not_found) {
        saveFromOwner();
        writer.Wait(path);
    }
    try {
        return DataHolder::Deserialize(engine::AtomicFile::Read(path, engine::kNrbfMaxStreamBytes));
    } catch (const std::exception& e) {
        // Keep the damaged file aside: the owner's next save would replace it.
        std::filesystem::path aside = path;
        aside += ".corrupt";
        std::error_code moveError;
        if (type != std::filesystem::file_type::not_found) std::filesystem::rename(path, aside, moveError);
        const std::string kept = type == std::filesystem::file_type::not_found ? ""
                                 : moveError ? "; it cannot be moved aside (" + moveError.message() + ")"
                                             : "; kept as " + aside.string();
        runtime.log().Warning("cannot load " + key + " (" + e.what() + ")" + kept + "; keeping the current values");
        return std::nullopt;
    }
}
