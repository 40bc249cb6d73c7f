#pragma once
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

// Assets by path from "<assets>/Resources".
//
// - A path is relative to that folder, with "/" between folders and without the file's extension
//   ("Trucks/Scania"); a path with "..", a leading "/" or a backslash is refused.
// - Each asset type has a loader for some file extensions: TextAsset (.txt .json .bytes .csv .xml)
//   and Template (.json) are built in; later layers register theirs (textures: .png .jpg).
// - An asset is loaded once and kept until UnloadAll; handles to it read empty after that.
// - A missing file logs one warning and gives an empty handle.
class Resources {
public:
    template <class T>
    static Ref<T> Load(std::string_view path) {
        return RefCast<T>(LoadAs(typeid(T), path));
    }
    // Loads the first asset of any registered type found under the path (loaders in order).
    static Ref<Object> LoadAny(std::string_view path);
    static Ref<Object> LoadAs(std::type_index type, std::string_view path);

    // Reads a file into an asset of type T; null (after logging) when the file is not one.
    template <class T>
    using Loader =
        std::function<std::unique_ptr<T>(const std::filesystem::path& file, const std::string& path)>;
    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, Loader<T> load) {
        AddLoader(typeid(T), std::move(extensions),
                  [load = std::move(load)](const std::filesystem::path& file, const std::string& path) {
                      return std::unique_ptr<Object>(load(file, path).release());
                  });
    }

    // The resource path of a loaded asset; nothing for other objects.
    static std::optional<std::string> PathOf(const Object& asset);
    // Drops every loaded asset (tests, engine reset).
    static void UnloadAll();
    static std::filesystem::path Folder();
    // A path made safe, or nothing when it could leave the folder.
    static std::optional<std::string> CleanPath(std::string_view path);

private:
    using AnyLoader =
        std::function<std::unique_ptr<Object>(const std::filesystem::path&, const std::string&)>;
    static void AddLoader(std::type_index type, std::vector<std::string> extensions, AnyLoader load);
};
