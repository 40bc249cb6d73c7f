#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Sets a store's damaged file aside so the store can start afresh without losing what was there.
// - The copy is "<file>.damaged-<seconds since 1970>", or "...-<seconds>-<n>" when that name is taken:
//   every damaged file keeps its own copy, however many are set aside in one second.
// - An existing file is never written over (the rename refuses to replace), so no earlier copy is lost.
// - Nothing is deleted: copies stay until someone removes them.
class DamagedFile {
public:
    // Renames the file to a fresh "damaged" name; the new path, or nothing with error saying why.
    static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file,
                                                         std::string* error = nullptr);

    // Sets the file aside with one logged error under the tag: the file, why it is damaged and where
    // the copy went, or why it stays. False when the file is still in place: the caller must not write
    // over it (and may try again before its next write).
    static bool SetAsideLogged(const std::filesystem::path& file, std::string_view tag, std::string_view why);
};
