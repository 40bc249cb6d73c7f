#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The catalogue of addressable assets, "<assets>/catalog.json":
//   {"assets": [{"guid": "3f2a...", "path": "Trucks/Truck01"}, ...]}
// A path is a resource path (see Resources). GUIDs are compared in lower case.
class AssetCatalog {
public:
    // Loads (or reloads) a catalogue file; false after logging why (the catalogue is then empty).
    static bool Load(const std::filesystem::path& file);
    // Replaces the catalogue with a JSON text (tests); false when it is not a valid catalogue.
    static bool LoadFromText(std::string_view json);

    // The path of a GUID; nothing for an unknown GUID.
    static std::optional<std::string> PathOf(std::string_view guid);
    // The GUID of a resource path; nothing when the catalogue does not list it.
    static std::optional<std::string> GuidOf(std::string_view path);
    // A GUID, or a path when the key is not a GUID of the catalogue.
    static std::string ResolveKey(std::string_view key);
    static void Clear();
};
