/*
 * Turns resource paths into cached assets by matching them against registered loaders and the
 * files of one folder. A request passes `CleanPath`, then `FileFor` looks for a file for each
 * suitable loader in registration order, and `LoadWith` returns the cached object or runs the
 * loader and keeps what it made. The loaders, the cache, the reverse path lookup and the paths
 * already warned about live in one shared state, which owns the assets; callers get handles.
 * Loading and registering both put the built-in loaders in first, so these come ahead of later
 * ones.
 */
#include "engine/assets/Resources.h"

#include "engine/assets/Template.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/scene/HandleTable.h"
#include "engine/scene/ReflectionScalars.h"
#include "engine/scene/SceneData.h"
#include "engine/store/Folders.h"

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <unordered_map>

namespace {

constexpr std::size_t MaxResourceBytes = 256u << 20;

struct LoaderEntry {
    std::type_index type;
    std::vector<std::string> extensions;
    std::function<std::unique_ptr<Object>(const std::filesystem::path&, const std::string&)> load;
};

struct ResourceState {
    std::vector<LoaderEntry> loaders;
    // The type is part of the key because one .json file can be loaded both as a TextAsset and as
    // a Template, giving two objects under one path.
    std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Object>> loaded;
    std::unordered_map<const Object*, std::string> paths;
    std::set<std::string> warned;
    bool builtIns = false;
};

// Built on the first call, so a loader registered during static initialization already finds it
// ready.
ResourceState& State() {
    static ResourceState state;
    return state;
}

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > MaxResourceBytes) {
        Log::Error("Resources", "cannot read " + file.string());
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void AddBuiltInLoaders() {
    ResourceState& state = State();
    if (state.builtIns) return;
    // Set before registering: `RegisterLoader` goes through `AddLoader`, which calls this function
    // again, and the flag ends that recursion.
    state.builtIns = true;
    // TextAsset stands before Template and also takes .json, so `LoadAny` on a path with just a
    // .json file gives a TextAsset; a Template must be asked for by type.
    Resources::RegisterLoader<TextAsset>(
        {".txt", ".json", ".bytes", ".csv", ".xml"},
        [](const std::filesystem::path& file, const std::string& path) -> std::unique_ptr<TextAsset> {
            auto content = ReadWhole(file);
            if (!content) return nullptr;
            return std::make_unique<TextAsset>(std::move(*content), path);
        });
    Resources::RegisterLoader<Template>(
        {".json"},
        [](const std::filesystem::path& file, const std::string& path) -> std::unique_ptr<Template> {
            auto tree = SceneData::ReadFile(file, MaxResourceBytes);
            if (!tree) return nullptr;
            if (!tree->is_object()) {
                Log::Error("Resources", path + ": a template is one object");
                return nullptr;
            }
            return std::make_unique<Template>(std::move(*tree), path);
        });
}

// The file of a loader for a path, and the path it is cached under: the path with one of the
// loader's extensions, or the path itself when it already ends in one (cached without it).
struct FoundFile {
    std::filesystem::path file;
    std::string path;
};

std::optional<FoundFile> FileFor(const LoaderEntry& loader, const std::string& path) {
    const std::filesystem::path folder = Resources::Folder();
    // The order of the extensions decides between files of the same name: with .txt and .json both
    // present, a TextAsset comes from the .txt.
    for (const auto& extension : loader.extensions) {
        const auto candidate = folder / (path + extension);
        if (std::filesystem::is_regular_file(candidate)) return FoundFile{candidate, path};
    }
    // For "Trucks/Scania.json" the 5 characters of ".json" are cut from 18, leaving
    // "Trucks/Scania", so both spellings share one cache entry.
    const std::string extension = std::filesystem::path(path).extension().string();
    for (const auto& known : loader.extensions) {
        if (known == extension && std::filesystem::is_regular_file(folder / path)) {
            return FoundFile{folder / path, path.substr(0, path.size() - extension.size())};
        }
    }
    return std::nullopt;
}

Ref<Object> LoadWith(const LoaderEntry& loader, const std::string& path, const std::filesystem::path& file) {
    ResourceState& state = State();
    const auto key = std::make_pair(loader.type, path);
    if (const auto found = state.loaded.find(key); found != state.loaded.end())
        return Ref<Object>(found->second.get());
    std::unique_ptr<Object> asset = loader.load(file, path);
    // A failed load is not cached, so the next request runs the loader again.
    if (!asset) return {};
    Object* raw = asset.get();
    HandleTable::Adopt(*raw);
    state.paths[raw] = path;
    state.loaded.emplace(key, std::move(asset));
    return Ref<Object>(raw);
}

void WarnMissing(const std::string& path) {
    if (State().warned.insert(path).second) Log::Warning("Resources", "no resource at \"" + path + "\"");
}

}  // namespace

std::filesystem::path Resources::Folder() {
    return Folders::Assets() / "Resources";
}

std::optional<std::string> Resources::CleanPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = path;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
        // Refuses a trailing slash: "Trucks/" leaves nothing after its first segment, and the loop
        // would otherwise end and accept it.
        if (rest.empty()) return std::nullopt;
    }
    return std::string(path);
}

void Resources::AddLoader(std::type_index type, std::vector<std::string> extensions, AnyLoader load) {
    AddBuiltInLoaders();
    State().loaders.push_back(LoaderEntry{type, std::move(extensions), std::move(load)});
}

Ref<Object> Resources::LoadAs(std::type_index type, std::string_view requested) {
    AddBuiltInLoaders();
    const auto path = CleanPath(requested);
    if (!path) {
        Log::Error("Resources", ReflectionText::Quote(requested) + " is not a resource path");
        return {};
    }
    // Tells the two failures apart: no loader for the type is an error each time, a missing file
    // is a warning once per path.
    bool known = false;
    for (const auto& loader : State().loaders) {
        if (loader.type != type) continue;
        known = true;
        if (const auto found = FileFor(loader, *path)) return LoadWith(loader, found->path, found->file);
    }
    if (!known) {
        Log::Error("Resources", std::string("no loader for the type of \"") + *path + "\"");
        return {};
    }
    WarnMissing(*path);
    return {};
}

Ref<Object> Resources::LoadAny(std::string_view requested) {
    AddBuiltInLoaders();
    const auto path = CleanPath(requested);
    if (!path) {
        Log::Error("Resources", ReflectionText::Quote(requested) + " is not a resource path");
        return {};
    }
    for (const auto& loader : State().loaders) {
        // The first loader with a matching file settles the result; if its load fails, later
        // loaders are not tried.
        if (const auto found = FileFor(loader, *path)) return LoadWith(loader, found->path, found->file);
    }
    WarnMissing(*path);
    return {};
}

std::optional<std::string> Resources::PathOf(const Object& asset) {
    const auto& paths = State().paths;
    const auto found = paths.find(&asset);
    if (found == paths.end()) return std::nullopt;
    return found->second;
}

void Resources::UnloadAll() {
    ResourceState& state = State();
    // Handles are invalidated while the objects still exist, then the objects are destroyed.
    // `paths` must go too, since its keys are addresses that a later object could reuse. The
    // loaders stay registered.
    for (auto& [key, asset] : state.loaded) HandleTable::Invalidate(*asset);
    state.loaded.clear();
    state.paths.clear();
    state.warned.clear();
}
