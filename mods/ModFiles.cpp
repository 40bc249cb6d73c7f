/*
 * Builds the default paths of mod files, lists the mod files below a folder, and moves their text
 * between disk and memory. Reading and writing report failure through ModTextResult with a message
 * that can be shown. Text that has been read is valid UTF-8 without a byte-order mark, whatever
 * the file held.
 */
#include "mods/ModFiles.h"

#include "engine/crypto/Utf8.h"
#include "mods/CompressionExtension.h"

#include "engine/store/AtomicFile.h"
#include "engine/store/Folders.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace Orvex {

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// The length test comes first because size() - suffix.size() would wrap around for a text shorter
// than the suffix.
bool EndsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::filesystem::path ModFiles::DefaultFolder(std::string_view modFolderPath) {
    // The folder setting is appended as text ("/Mods"), as the files' documented places are.
    std::filesystem::path folder(Folders::PersistentData().string() + std::string(modFolderPath));
    std::error_code error;
    // The error is dropped and the path returned even if the folder could not be made; WriteText
    // then reports the missing folder.
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::filesystem::path ModFiles::DefaultFile(std::string_view modFolderPath, std::string_view modFileName) {
    return std::filesystem::path(DefaultFolder(modFolderPath).string() + "/" + std::string(modFileName) +
                                 std::string(MOD_EXTENSION));
}

std::vector<std::filesystem::path> ModFiles::FindAll(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    auto it = std::filesystem::recursive_directory_iterator(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    // A missing or unreadable start folder gives an empty list, not an error.
    if (error) return files;
    for (const auto end = std::filesystem::recursive_directory_iterator(); it != end; it.increment(error)) {
        if (error) break;
        // Kept apart from the walk's own error, so an entry whose type cannot be read is skipped
        // and the walk goes on.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        if (EndsWith(it->path().filename().string(), MOD_EXTENSION)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

ModTextResult ModFiles::ReadText(const std::filesystem::path& file) {
    return ReadText(file, CompressionExtension::OutputCapBytes());
}

ModTextResult ModFiles::ReadText(const std::filesystem::path& file, std::size_t maxBytes) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return ModTextResult::Failure("cannot read " + file.string() + ": " + error.message());
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly maxBytes is still read.
    if (size > maxBytes) {
        return ModTextResult::Failure(file.string() + " is larger than the cap of " +
                                      std::to_string(maxBytes) + " bytes");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return ModTextResult::Failure("cannot open " + file.string());
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // The file may have shrunk since its size was taken; a partial text is refused instead of
    // being passed on.
    if (static_cast<std::size_t>(in.gcount()) != text.size()) {
        return ModTextResult::Failure("cannot read all of " + file.string());
    }
    if (text.compare(0, Utf8Bom.size(), Utf8Bom) == 0) text.erase(0, Utf8Bom.size());
    if (!Utf8::IsValid(AsBytes(text))) text = Utf8::Sanitize(text);
    return ModTextResult::Success(std::move(text));
}

ModTextResult ModFiles::WriteText(const std::filesystem::path& file, std::string_view text) {
    // A bare file name has no parent path, so the current folder is checked instead.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return ModTextResult::Failure("cannot write " + file.string() + ": no folder " + folder.string());
    std::string why;
    if (!AtomicFile::Write(file, text, &why)) return ModTextResult::Failure(why);
    return ModTextResult::Success({});
}

}  // namespace Orvex
