#include "engine/platform/PlayerPrefs.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/core/Runtime.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

namespace {

using json = nlohmann::json;

// JSON has no NaN or infinities; they are stored as these strings in the float section.
json FloatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);
}

float FloatFromJson(const json& v, const std::string& key) {
    if (v.is_number()) return static_cast<float>(v.get<double>());
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (s == "inf") return std::numeric_limits<float>::infinity();
        if (s == "-inf") return -std::numeric_limits<float>::infinity();
    }
    throw std::runtime_error("float value of \"" + key + "\" is not a number");
}

const json* Section(const json& doc, const char* name) {
    auto it = doc.find(name);
    if (it == doc.end() || it->is_null()) return nullptr;
    if (!it->is_object()) throw std::runtime_error(std::string("section \"") + name + "\" is not an object");
    return &*it;
}

}  // namespace

PlayerPrefs::PlayerPrefs(Runtime& runtime) : System(runtime) {
    const auto& dir = runtime.options().dataDirectory;
    if (dir.empty()) return;
    path_ = dir / kFileName;
    Load();
}

void PlayerPrefs::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec) && !ec) return;  // first start
    try {
        const std::string text = AtomicFile::Read(path_, kMaxFileBytes);
        const json doc = json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        auto version = doc.find("version");
        if (version == doc.end() || !version->is_number_integer() || version->get<long long>() != 1) {
            throw std::runtime_error("unknown or missing version");
        }
        std::map<std::string, Value, std::less<>> loaded;
        if (const json* ints = Section(doc, "int")) {
            for (const auto& [key, v] : ints->items()) {
                if (!v.is_number_integer()) throw std::runtime_error("int value of \"" + key + "\" is not an integer");
                const long long n = v.get<long long>();
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                    throw std::runtime_error("int value of \"" + key + "\" is out of range");
                }
                loaded[key] = static_cast<int>(n);
            }
        }
        if (const json* floats = Section(doc, "float")) {
            for (const auto& [key, v] : floats->items()) loaded[key] = FloatFromJson(v, key);
        }
        if (const json* strings = Section(doc, "string")) {
            for (const auto& [key, v] : strings->items()) {
                if (!v.is_string()) throw std::runtime_error("string value of \"" + key + "\" is not a string");
                loaded[key] = v.get<std::string>();
            }
        }
        values_ = std::move(loaded);
    } catch (const std::exception& e) {
        // Keep the damaged copy for inspection and start empty; never write over it.
        std::filesystem::path aside = path_;
        aside += ".corrupt";
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            runtime().log().Warning("preferences " + path_.string() + " are damaged (" + e.what() +
                                    ") and cannot be moved aside (" + ec.message() +
                                    "); this run keeps preferences in memory only");
            path_.clear();
        } else {
            runtime().log().Warning("preferences " + path_.string() + " are damaged (" + e.what() +
                                    "); kept as " + aside.string() + ", starting with empty preferences");
        }
        values_.clear();
    }
}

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
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

std::string PlayerPrefs::Serialize() const {
    json ints = json::object(), floats = json::object(), strings = json::object();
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
        if (text.size() > kMaxFileBytes) {
            throw std::runtime_error("preferences have grown to " + std::to_string(text.size()) +
                                     " bytes, over the limit of " + std::to_string(kMaxFileBytes));
        }
        AtomicFile::Write(path_, text);
        dirty_ = false;
        writeFailed_ = false;
    } catch (const std::exception& e) {
        // Stay dirty: the next frame tries again.
        if (!writeFailed_) runtime().log().Error(std::string("preferences not saved: ") + e.what());
        writeFailed_ = true;
    }
}

void PlayerPrefs::EndOfFrame() { Save(); }
void PlayerPrefs::Shutdown() { Save(); }

}  // namespace engine
