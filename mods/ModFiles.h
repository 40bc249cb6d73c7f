#pragma once
#include "mods/ModTextResult.h"

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace Orvex {

// Where mod files lie and how their text is stored on disk.
class ModFiles {
public:
    static constexpr std::string_view MOD_EXTENSION = ".qmod";
    static constexpr std::string_view MOD_EXTENSION_PATTERN = "*.qmod";

    // The persistent data folder followed by modFolderPath ("/Mods" by default), created when missing.
    static std::filesystem::path DefaultFolder(std::string_view modFolderPath);
    // DefaultFolder + "/" + modFileName + ".qmod".
    static std::filesystem::path DefaultFile(std::string_view modFolderPath, std::string_view modFileName);
    // Every regular file whose name ends in ".qmod" in the folder and all folders below it, in path
    // order (the file system's own order differs between machines). Empty when the folder is missing.
    static std::vector<std::filesystem::path> FindAll(const std::filesystem::path& folder);

    // The whole file as text, a leading UTF-8 byte-order mark skipped. Refuses files larger than
    // maxBytes (default: the configured gzip output cap) before reading them.
    static ModTextResult ReadText(const std::filesystem::path& file);
    static ModTextResult ReadText(const std::filesystem::path& file, std::size_t maxBytes);
    // Writes the text as UTF-8 without a byte-order mark with AtomicFile (a failed write leaves an
    // earlier file of that name as it was; links, devices and pipes as it says). Creates no folder.
    // On success the result's text is empty.
    static ModTextResult WriteText(const std::filesystem::path& file, std::string_view text);
};

}  // namespace Orvex
