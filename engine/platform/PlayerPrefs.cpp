/*
 * Holds typed preferences in a sorted map and keeps them in step with a JSON file. The constructor
 * loads the file once, falling back to the last good copy if it cannot be parsed. Setters and
 * deletes only change the map and raise dirty_; EndOfFrame and Shutdown call Save, which
 * serializes the whole map and hands the text to the FileWriter. The outcome returns through
 * Stored, which raises dirty_ again on failure so that a later frame retries. An empty path_ turns
 * saving off and leaves the rest working in memory.
 */
#include "engine/platform/PlayerPrefs.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileWriter.h"

namespace engine {

namespace {

using json = nlohmann::json;

// JSON has no NaN or infinities; they are stored as these strings in the float section.
json FloatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    // Widening to double is exact, so FloatFromJson narrows it back to the very same float.
    return static_cast<double>(f);
}

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// One stored value, or why it cannot be kept.
std::variant<Value, std::string> IntFromJson(const json& v) {
    // A number written with a fraction, such as 3.0, counts as a float in the JSON library and is
    // refused here.
    if (!v.is_number_integer()) return std::string("is not a whole number");
    // Unsigned values are compared as unsigned first: 18446744073709551615 read as long long would
    // turn into -1 and pass the range check.
    if (v.is_number_unsigned() ? v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())
                               : (v.get<long long>() < std::numeric_limits<int>::min() ||
                                  v.get<long long>() > std::numeric_limits<int>::max())) {
        return std::string("is out of the 32-bit range");
    }
    return Value(static_cast<int>(v.get<long long>()));
}

std::variant<Value, std::string> FloatFromJson(const json& v) {
    // Whole numbers are accepted too, so 2 in the float section loads as 2.0f.
    if (v.is_number()) {
        const double d = v.get<double>();
        // Must come before the cast: 1e39 fits a double but not a float, and converting it would
        // be undefined.
        if (std::fabs(d) > std::numeric_limits<float>::max()) return std::string("is out of the float range");
        return Value(static_cast<float>(d));
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "nan") return Value(std::numeric_limits<float>::quiet_NaN());
        if (s == "inf") return Value(std::numeric_limits<float>::infinity());
        if (s == "-inf") return Value(-std::numeric_limits<float>::infinity());
    }
    return std::string("is not a number");
}

std::variant<Value, std::string> StringFromJson(const json& v) {
    if (!v.is_string()) return std::string("is not a string");
    return Value(v.get<std::string>());
}

// Reads the store's text. Throws when the text as a whole is unusable; a value that cannot be
// kept is left out and described in `dropped`, so one bad entry costs only itself.
Values Parse(const std::string& text, std::vector<std::string>& dropped) {
    // Malformed text throws here, and both callers catch it and treat the whole file as unusable.
    const json doc = json::parse(text);
    if (!doc.is_object()) throw std::runtime_error("not a JSON object");
    auto version = doc.find("version");
    // A missing version is tolerated but reported as damage, which gets the file rewritten with
    // one. A version that is present but not the integer 1 rejects the file, so another layout is
    // not read as this one.
    if (version == doc.end()) {
        dropped.push_back("the version is missing; read as version 1");
    } else if (!version->is_number_integer() || version->get<long long>() != 1) {
        throw std::runtime_error("unknown version " + version->dump());
    }
    Values loaded;
    using Reader = std::variant<Value, std::string> (*)(const json&);
    // The order decides which section wins a repeated key: "a" as 5 under int and as "x" under
    // string stays 5. An int entry that was itself refused never enters the map, so it does not
    // block the string one.
    const std::pair<const char*, Reader> sections[] = {
        {"int", IntFromJson}, {"float", FloatFromJson}, {"string", StringFromJson}};
    for (const auto& [name, read] : sections) {
        auto it = doc.find(name);
        if (it == doc.end()) continue;
        if (!it->is_object()) {
            dropped.push_back(std::string("section \"") + name + "\" is not an object; dropped it alone");
            continue;
        }
        for (const auto& [key, v] : it->items()) {
            auto value = read(v);
            if (const std::string* why = std::get_if<std::string>(&value)) {
                dropped.push_back(std::string(name) + " value of \"" + key + "\" " + *why + "; dropped it alone");
            } else if (loaded.count(key)) {
                dropped.push_back(std::string(name) + " value of \"" + key + "\" repeats a key of another section; dropped it alone");
            } else {
                loaded.emplace(key, std::get<Value>(std::move(value)));
            }
        }
    }
    return loaded;
}

}  // namespace

PlayerPrefs::PlayerPrefs(Runtime& runtime) : System(runtime), writer_(runtime.system<FileWriter>()) {
    const auto& dir = runtime.options().dataDirectory;
    // path_ stays empty, which is what makes the store memory-only: Save returns at once.
    if (dir.empty()) return;
    // A crash mid-write leaves temp files behind; once nothing else is writing.
    writer_.Wait();
    AtomicFile::RemoveLeftovers(dir);
    path_ = dir / kFileName;
    Load();
}

std::filesystem::path PlayerPrefs::Beside(const char* suffix) const {
    std::filesystem::path p = path_;
    // Appends to the file name itself, giving prefs.json.corrupt next to prefs.json; the path
    // operator / would make a child of the file instead.
    p += suffix;
    return p;
}

void PlayerPrefs::Load() {
    std::error_code ec;
    // The link itself is examined, so a dangling link does not pass for a missing file. Only a
    // plain not-found means a fresh start, and then the last good copy is not consulted; other
    // states go on to Read.
    const auto status = std::filesystem::symlink_status(path_, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;  // first start, or cleared by hand
    std::vector<std::string> dropped;
    try {
        values_ = Parse(AtomicFile::Read(path_, kMaxFileBytes), dropped);
    } catch (const std::exception& e) {
        LoadLastGood(e.what());
        return;
    }
    if (dropped.empty()) return;
    foundDamaged_ = true;
    dirty_ = true;  // the file is rewritten without the dropped values...
    std::error_code copyError;  // ...after a copy of it is kept aside
    std::filesystem::copy_file(path_, Beside(kCorruptSuffix), std::filesystem::copy_options::overwrite_existing,
                               copyError);
    const std::string kept = copyError ? "" : "; the file is kept as " + Beside(kCorruptSuffix).string();
    for (const std::string& what : dropped) {
        runtime().log().Warning("preferences " + path_.string() + " are damaged: " + what + "; the other values are kept (" +
                                std::to_string(values_.size()) + ")" + kept, Log::Category::Platform);
    }
}

// The file cannot be read at all: keep it aside and start from the copy of the last good write.
void PlayerPrefs::LoadLastGood(const std::string& damage) {
    foundDamaged_ = true;
    const std::filesystem::path aside = Beside(kCorruptSuffix);
    std::error_code ec;
    // Moved away first, so that a later Save can write a new file under path_ without destroying
    // the damaged one.
    std::filesystem::rename(path_, aside, ec);
    std::string kept = "kept as " + aside.string();
    if (ec) {
        kept = "cannot be moved aside (" + ec.message() + "), so this run keeps preferences in memory only";
    }
    const std::filesystem::path lastGood = Beside(kLastGoodSuffix);
    std::vector<std::string> dropped;
    std::string restored;
    try {
        values_ = Parse(AtomicFile::Read(lastGood, kMaxFileBytes), dropped);
        restored = "restored " + std::to_string(values_.size()) + " values from the last good copy " + lastGood.string();
        if (!dropped.empty()) restored += " (" + std::to_string(dropped.size()) + " damaged values of it dropped)";
        // Gets prefs.json written again from the restored values at the next Save, even if nothing
        // else changes.
        dirty_ = true;
    } catch (const std::exception& e) {
        values_.clear();
        restored = "no usable last good copy (" + std::string(e.what()) + "), starting from defaults";
    }
    runtime().log().Warning("preferences " + path_.string() + " are damaged (" + damage + "); " + kept + "; " +
                            restored + "; save files are kept", Log::Category::Platform);
    // The damaged file is still in place, so saving is turned off rather than overwriting it. This
    // comes last because the paths and the warning above are built from path_.
    if (ec) path_.clear();
}

// A missing key and a key holding another type both end in the default. The map's std::less<> lets
// find take the string_view without building a string.
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    }
    return std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void PlayerPrefs::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // Setting the same value again causes no write, so callers may do it every frame. The
        // comparison includes the type: int 1 replaced by float 1.0 is a change, and the key then
        // holds a float.
        if (it->second == value) return;
        it->second = std::move(value);
    }
    dirty_ = true;
}

bool PlayerPrefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PlayerPrefs::DeleteAll() {
    // Done before the empty check, because a store may be empty precisely because its file was
    // damaged.
    foundDamaged_ = false;  // cleared for real now
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::string PlayerPrefs::Serialize() const {
    json ints = json::object(), floats = json::object(), strings = json::object();
    // The value's type picks its section, so a float 2.0 comes back as a float and not as an int.
    // Section names and version must match what Parse looks for.
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            floats[key] = FloatToJson(*f);
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    json doc = {{"version", 1}, {"int", ints}, {"float", floats}, {"string", strings}};
    // Invalid UTF-8 in a key or value is replaced rather than failing the whole save.
    return doc.dump(1, ' ', false, json::error_handler_t::replace);
}

void PlayerPrefs::Save() {
    if (!dirty_ || path_.empty()) return;
    try {
        const std::string text = Serialize();
        // Load passes the same limit to Read, so a larger file must not replace the current one.
        // The throw leaves dirty_ set and ends in Stored like any other failure.
        if (text.size() > kMaxFileBytes) {
            throw std::runtime_error("preferences have grown to " + std::to_string(text.size()) +
                                     " bytes, over the limit of " + std::to_string(kMaxFileBytes));
        }
        // Cleared before the text is handed over: Stored may raise it again on failure, as may a
        // Set made while the write is pending, and clearing it afterwards would lose either. The
        // callbacks capture this, so the store must outlive its pending writes.
        dirty_ = false;
        // The copy to fall back on if the file is ever found unreadable, once the store is saved.
        writer_.Write(
            path_, text, [this](const std::string& error) { Stored(error); }, Beside(kLastGoodSuffix),
            [this](const std::string& error) { CopyStored(error); });
    } catch (const std::exception& e) {
        Stored(e.what());
    }
}

void PlayerPrefs::Stored(const std::string& error) {
    // Success leaves dirty_ alone, since it may already stand for a newer change.
    if (error.empty()) {
        writeFailed_ = false;
        return;
    }
    // Stay dirty: a later frame tries again.
    dirty_ = true;
    // Retries come every frame, but only the first failure in a row is logged: failures in frames
    // 10, 11 and 12 give one error, and after a success in frame 13 the next failure is logged
    // again.
    if (!writeFailed_) runtime().log().Error("preferences not saved: " + error, Log::Category::Platform);
    writeFailed_ = true;
}

// Unlike Stored, this does not raise dirty_: a failed copy is not retried by itself but waits for
// the next write. The flag is never reset, so the warning appears once per run.
void PlayerPrefs::CopyStored(const std::string& error) {
    if (error.empty()) return;
    if (!lastGoodFailed_) runtime().log().Warning("last good copy of preferences not kept: " + error, Log::Category::Platform);
    lastGoodFailed_ = true;
}

// Saving here rather than in the setters turns many changes in one frame into a single write.
void PlayerPrefs::EndOfFrame() { Save(); }
// Picks up changes made since the last end of frame, and a write that failed earlier.
void PlayerPrefs::Shutdown() { Save(); }

}  // namespace engine
