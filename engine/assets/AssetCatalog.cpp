/*
 * Keeps a two-way table between asset GUIDs and resource paths, filled from JSON and shared by the
 * whole process. The first lookup loads the default file unless a catalogue was loaded before it.
 * A failed load still counts as loaded, so lookups then find what little was accepted, or nothing,
 * until the next load or Clear.
 */
#include "engine/assets/AssetCatalog.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneData.h"
#include "engine/store/Folders.h"

#include <map>

namespace {

struct CatalogState {
    bool loaded = false;
    // The transparent comparator lets find take a string_view without building a string. Keys here
    // are lower-case GUIDs.
    std::map<std::string, std::string, std::less<>> pathByGuid;
    std::map<std::string, std::string, std::less<>> guidByPath;
};

// Built on first use, so it does not depend on the initialization order of other statics.
CatalogState& State() {
    static CatalogState state;
    return state;
}

// Changes only A to Z, independent of the locale; other bytes stay as they are.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return lower;
}

// Replaces the old content even when the document is rejected. Bad entries are logged and skipped
// while the rest still load, so false can come with a partly filled catalogue.
bool Fill(const Json& document, std::string_view source) {
    CatalogState& state = State();
    state.pathByGuid.clear();
    state.guidByPath.clear();
    state.loaded = true;
    const auto list = document.is_object() ? document.find("assets") : document.end();
    if (!document.is_object() || list == document.end() || !list->is_array()) {
        Log::Error("AssetCatalog", std::string(source) + ": expected {\"assets\": [...]}");
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const auto guid = entry.is_object() ? entry.find("guid") : entry.end();
        const auto path = entry.is_object() ? entry.find("path") : entry.end();
        if (!entry.is_object() || guid == entry.end() || path == entry.end() || !guid->is_string() ||
            !path->is_string() || guid->get_ref<const std::string&>().empty()) {
            Log::Error("AssetCatalog",
                       std::string(source) + ":/assets/" + std::to_string(i) + ": needs a guid and a path");
            ok = false;
            continue;
        }
        const std::string key = Lower(guid->get_ref<const std::string&>());
        // The first entry wins: after "3F2A", an entry "3f2a" has the same key and is dropped.
        if (!state.pathByGuid.emplace(key, path->get<std::string>()).second) {
            Log::Error("AssetCatalog",
                       std::string(source) + ":/assets/" + std::to_string(i) + ": the guid is listed twice");
            ok = false;
            continue;
        }
        // When two GUIDs share a path, both resolve to it, but the path leads back to the first
        // one.
        state.guidByPath.emplace(path->get<std::string>(), key);
    }
    return ok;
}

void EnsureLoaded() {
    if (State().loaded) return;
    const auto file = Folders::Assets() / "catalog.json";
    if (std::filesystem::exists(file)) {
        AssetCatalog::Load(file);
    } else {
        // A missing default file is no error; it gives an empty catalogue and is not looked for
        // again.
        State().loaded = true;
    }
}

}  // namespace

bool AssetCatalog::Load(const std::filesystem::path& file) {
    const auto document = SceneData::ReadFile(file, 16u << 20);
    if (!document) {
        Clear();
        // Has to follow Clear, which resets the flag; otherwise the next lookup would load the
        // default file.
        State().loaded = true;
        return false;
    }
    return Fill(*document, file.string());
}

bool AssetCatalog::LoadFromText(std::string_view json) {
    // Parsing with exceptions off reports bad text as a discarded value.
    const Json document = Json::parse(json.begin(), json.end(), nullptr, false);
    if (document.is_discarded()) {
        Clear();
        State().loaded = true;
        Log::Error("AssetCatalog", "the catalogue is not valid JSON");
        return false;
    }
    return Fill(document, "catalogue");
}

std::optional<std::string> AssetCatalog::PathOf(std::string_view guid) {
    EnsureLoaded();
    const auto found = State().pathByGuid.find(Lower(guid));
    if (found == State().pathByGuid.end()) return std::nullopt;
    return found->second;
}

// Paths are compared exactly, case included, and the GUID comes back in lower case.
std::optional<std::string> AssetCatalog::GuidOf(std::string_view path) {
    EnsureLoaded();
    const auto found = State().guidByPath.find(path);
    if (found == State().guidByPath.end()) return std::nullopt;
    return found->second;
}

std::string AssetCatalog::ResolveKey(std::string_view key) {
    if (auto path = PathOf(key)) return *path;
    return std::string(key);
}

// Also forgets that anything was loaded, so the next lookup reads the default file again.
void AssetCatalog::Clear() {
    State().pathByGuid.clear();
    State().guidByPath.clear();
    State().loaded = false;
}
