/*
 * Keeps the run's shared materials by name, together with weakly held copies made for renderers.
 * Lookups and additions by name first load the content files, once, so that an explicit load or
 * Add replaces content of the same name instead of being overwritten by it later. JSON goes
 * through a parser that returns finished materials without touching the library, so a bad document
 * is rejected whole. Errors in content files are logged, while those of an explicit load reach the
 * caller as exceptions.
 */
#include "engine/render/MaterialLibrary.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

using json = nlohmann::json;

MaterialLibrary::MaterialLibrary(Runtime& runtime) : System(runtime) {}

void MaterialLibrary::LoadContentOnce() {
    if (contentLoaded_) return;
    // Set before the work starts, so missing or broken content files are not read again on each
    // lookup.
    contentLoaded_ = true;
    // materials.json, then one file per theme in materials/ (sorted, so the order is the same
    // everywhere). A name may be defined once: two themes cannot silently repaint each other.
    const auto dir = runtime().options().contentDirectory;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::exists(dir / "materials.json", ec)) files.push_back(dir / "materials.json");
    std::vector<std::filesystem::path> themes;
    // The error_code overloads report failure instead of throwing: without a materials directory
    // ec is set and the loop is skipped.
    for (std::filesystem::directory_iterator it(dir / "materials", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") themes.push_back(it->path());
    std::sort(themes.begin(), themes.end());
    files.insert(files.end(), themes.begin(), themes.end());
    std::map<std::string, std::string, std::less<>> definedIn;
    for (const auto& path : files) {
        try {
            for (auto& m : ParseFile(path)) {
                // The first file keeps the name; the rest of the second file still loads.
                auto [it, fresh] = definedIn.emplace(m->name(), path.filename().string());
                if (!fresh) {
                    runtime().log().Error("materials: '" + m->name() + "' is defined in both " + it->second +
                                              " and " + path.filename().string(),
                                          Log::Category::Render);
                    continue;
                }
                named_[m->name()] = std::move(m);
            }
        } catch (const std::exception& e) {
            // A file that fails to parse adds nothing; its error is logged and the loop goes on
            // with the next file.
            runtime().log().Error(e.what(), Log::Category::Render);
        }
    }
}

MaterialPtr MaterialLibrary::Find(std::string_view name) {
    LoadContentOnce();
    if (auto it = named_.find(name); it != named_.end()) return it->second;
    // Copies are searched after the shared materials. An entry whose copy has died is removed and
    // the name counts as unknown.
    if (auto it = instances_.find(name); it != instances_.end()) {
        if (auto m = it->second.lock()) return m;
        instances_.erase(it);
    }
    // emplace reports true just for a first insertion, which limits the log to one warning per
    // name; an empty name gets none.
    if (!name.empty() && warned_.emplace(name).second)
        runtime().log().Warning("no material named '" + std::string(name) + "'", Log::Category::Render);
    return nullptr;
}

// Unlike Find, this neither warns about an unknown name nor removes a dead entry.
bool MaterialLibrary::Has(std::string_view name) {
    LoadContentOnce();
    if (named_.contains(name)) return true;
    auto it = instances_.find(name);
    return it != instances_.end() && !it->second.expired();
}

// An existing material comes back with its properties untouched; it is not reset to white.
MaterialPtr MaterialLibrary::Define(std::string_view name) {
    LoadContentOnce();
    auto it = named_.find(name);
    if (it != named_.end()) return it->second;
    auto m = std::make_shared<Material>(std::string(name));
    named_.emplace(std::string(name), m);
    return m;
}

void MaterialLibrary::Add(MaterialPtr material) {
    if (!material) return;
    LoadContentOnce();
    // This swaps the pointer in the map, not the contents of the old material: a MaterialRef that
    // has already resolved keeps the old one.
    named_[material->name()] = std::move(material);
}

MaterialPtr MaterialLibrary::Instantiate(const Material& original) {
    // Drop copies nobody holds any more, so the list stays as long as the live copies.
    std::erase_if(instances_, [](const auto& entry) { return entry.second.expired(); });
    auto copy = std::make_shared<Material>(original);
    std::string base = original.name();
    // Copying a copy starts again from the plain name: with the counter at 3, a copy of "EnemyBody
    // (Instance 3)" becomes "EnemyBody (Instance 4)" rather than gaining a second suffix.
    if (auto cut = base.find(" (Instance"); cut != std::string::npos) base.resize(cut);
    copy->SetName(base + " (Instance " + std::to_string(++instanceCounter_) + ")");
    // The weak entry does not keep the copy alive; the returned pointer does.
    instances_[copy->name()] = copy;
    return copy;
}

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("materials: " + what); }

float Number(const json& j, const std::string& where) {
    if (!j.is_number()) Fail(where + ": expected a number");
    return j.get<float>();
}

}  // namespace

void MaterialLibrary::Load(const json& document) {
    LoadContentOnce();  // what is loaded explicitly overrides the content file
    // Parse builds the whole vector before the loop stores anything, so an error in the last
    // material still adds none of them.
    for (auto& m : Parse(document)) named_[m->name()] = std::move(m);
}

std::vector<MaterialPtr> MaterialLibrary::Parse(const json& document) {
    if (!document.is_object() || !document.contains("materials") || !document["materials"].is_object())
        Fail("expected {\"materials\": {\"Name\": {...}}}");
    std::vector<MaterialPtr> parsed;
    for (auto& [name, props] : document["materials"].items()) {
        if (name.empty()) Fail("a material has an empty name");
        if (!props.is_object()) Fail("material '" + name + "': expected an object of properties");
        auto m = std::make_shared<Material>(name);
        for (auto& [prop, value] : props.items()) {
            const std::string where = "material '" + name + "', property '" + prop + "'";
            if (value.is_number()) {
                m->SetFloat(prop, value.get<float>());
            } else if (value.is_string()) {
                Color c;
                if (!Color::Parse(value.get<std::string>(), c)) Fail(where + ": unknown colour");
                m->SetColor(prop, c);
            } else if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
                // Three numbers get alpha 1, so [0.5, 0.5, 0.5] becomes (0.5, 0.5, 0.5, 1). The
                // test above checks just the array's size; Number rejects elements that are not
                // numbers.
                m->SetColor(prop, {Number(value[0], where), Number(value[1], where), Number(value[2], where),
                                   value.size() == 4 ? Number(value[3], where) : 1.0f});
            } else {
                Fail(where + ": expected a number or a colour");
            }
        }
        parsed.push_back(std::move(m));
    }
    return parsed;
}

void MaterialLibrary::LoadFile(const std::filesystem::path& path) {
    LoadContentOnce();
    for (auto& m : ParseFile(path)) named_[m->name()] = std::move(m);
}

std::vector<MaterialPtr> MaterialLibrary::ParseFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot read " + path.string());
    // With exceptions turned off, a syntax error yields a discarded value, which the next line
    // turns into the same error type as other failures.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) Fail(path.string() + ": not valid JSON");
    try {
        return Parse(doc);
    } catch (const std::runtime_error& e) {
        // Parse does not know where its document came from, so the path is added here.
        throw std::runtime_error(std::string(e.what()) + " (in " + path.string() + ")");
    }
}

}  // namespace engine
