/*
 * Works out where the asset and data folders are: an override set by the program wins, then
 * environment variables, then a built-in default. Nothing is cached except the overrides, so each
 * call reads the environment afresh. One mutex guards both overrides and is held only while a path
 * is chosen, not during work on the disk. PersistentData creates its folder and merely logs a
 * failure, while CheckPersistentData reports it to the caller.
 */
#include "engine/store/Folders.h"

#include "engine/core/Log.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

namespace {

std::mutex& FoldersMutex() {
    // Function-local statics are built on first use, so the folders can be asked for even while
    // other globals are being constructed.
    static std::mutex mutex;
    return mutex;
}
std::optional<std::filesystem::path>& AssetsOverride() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}
std::optional<std::filesystem::path>& DataOverride() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so the next default in line applies.
    return (value && *value) ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path DefaultAssets() {
    if (auto folder = FromEnvironment("TRUCKGAME_ASSETS"); !folder.empty()) return folder;
    if (auto source = FromEnvironment("TRUCKGAME_SOURCE_DIR"); !source.empty()) return source / "assets";
    // A relative path: it depends on the working directory at the time it is used.
    return std::filesystem::path("assets");
}

std::filesystem::path DefaultData() {
    if (auto xdg = FromEnvironment("XDG_DATA_HOME"); !xdg.empty()) return xdg / "truckgame";
    if (auto home = FromEnvironment("HOME"); !home.empty()) return home / ".local" / "share" / "truckgame";
    return std::filesystem::temp_directory_path() / "truckgame";
}

}  // namespace

std::filesystem::path Folders::Assets() {
    std::lock_guard lock(FoldersMutex());
    return AssetsOverride().value_or(DefaultAssets());
}

void Folders::SetAssets(const std::filesystem::path& folder) {
    std::lock_guard lock(FoldersMutex());
    AssetsOverride() = folder;
}

std::filesystem::path Folders::StreamingAssets() {
    // Takes no lock of its own: Assets locks the mutex, which is not recursive.
    return Assets() / "StreamingAssets";
}

std::filesystem::path Folders::PersistentData() {
    std::filesystem::path folder;
    {
        // The inner block releases the mutex before the folder is created and any error logged, so
        // slow disk work does not hold up other callers.
        std::lock_guard lock(FoldersMutex());
        folder = DataOverride().value_or(DefaultData());
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        Log::Error("Folders", "cannot create the data folder " + folder.string() + ": " + error.message());
    // The path is returned even when creation failed; the caller then meets the error on opening a
    // file there.
    return folder;
}

void Folders::SetPersistentData(const std::filesystem::path& folder) {
    std::lock_guard lock(FoldersMutex());
    DataOverride() = folder;
}

bool Folders::CheckPersistentData(std::string* error) {
    std::filesystem::path folder;
    {
        std::lock_guard lock(FoldersMutex());
        folder = DataOverride().value_or(DefaultData());
    }
    const auto fail = [&](const std::string& why) {
        if (error) *error = "the data folder " + folder.string() + " " + why;
        return false;
    };
    std::error_code status;
    const auto type = std::filesystem::status(folder, status).type();
    // A missing folder is fine, as it is created below. Anything else that is not a directory ends
    // here, including a path whose type cannot be determined.
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::directory) {
        return fail(status ? "cannot be inspected: " + status.message() : "is not a folder");
    }
    std::error_code created;
    std::filesystem::create_directories(folder, created);
    if (created) return fail("cannot be created: " + created.message());

    std::string probe = (folder / ".write-check-XXXXXX").string();
    // mkstemp replaces the six X characters inside probe with a unique ending, so probe afterwards
    // names the very file to unlink, and no existing file is touched.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return fail("cannot be written: " + std::string(std::strerror(errno)));
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}
