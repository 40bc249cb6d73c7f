/*
 * Encodes a picture and writes it into an album folder below the pictures folder. SaveImage
 * reduces both names to bare ones, picks the format from the file's extension, encodes and then
 * writes. Each step that fails ends in Fail, which logs the reason and returns it in the result,
 * so the caller gets the same text as the log.
 */
#include "engine/services/Gallery.h"

#include <cstdlib>
#include <optional>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Tag = "Gallery";
constexpr int JpegQuality = 90;

// An unset and an empty variable both give an empty path, so callers need just one test.
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::filesystem::path(value) : std::filesystem::path();
}

// The last component of a name, or nothing when that is not a usable file name.
std::optional<std::string> BareName(std::string_view name) {
    // Both kinds of slash separate, so "shots/trip\a.png" becomes "a.png", while "shots/" leaves
    // nothing and is refused.
    const auto slash = name.find_last_of("/\\");
    const std::string bare(slash == std::string_view::npos ? name : name.substr(slash + 1));
    if (bare.empty() || bare == "." || bare == "..") return std::nullopt;
    for (const char c : bare) {
        // Control characters are refused. The cast keeps bytes above 0x7F from counting as
        // negative, so UTF-8 names pass.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    }
    return bare;
}

GallerySaveResult Fail(std::string error) {
    Log::Error(Tag, error);
    return GallerySaveResult{false, {}, std::move(error)};
}

}  // namespace

std::filesystem::path Gallery::PicturesFolder() {
    // The configured folder is used as it stands; the two environment choices get subfolders
    // added. The temporary folder is the last resort when neither variable is set.
    if (const auto folder = Settings::GetString("services.gallery.folder"); !folder.empty()) return folder;
    if (auto xdg = FromEnvironment("XDG_PICTURES_DIR"); !xdg.empty()) return xdg / "truckgame";
    if (auto home = FromEnvironment("HOME"); !home.empty()) return home / "Pictures" / "truckgame";
    return std::filesystem::temp_directory_path() / "truckgame-pictures";
}

GallerySaveResult Gallery::SaveImage(const Texture2D& image, std::string_view album,
                                     std::string_view fileName) {
    const auto albumName = BareName(album);
    auto file = BareName(fileName);
    if (!albumName || !file) return Fail("refused to save a picture under an unusable album or file name");
    // Lowered only for the comparison; the saved name keeps its case. "Shot.JPG" is written as
    // JPEG under that name, and "shot.bmp" becomes "shot.bmp.png".
    const auto lower = Invariant::ToLower(*file);
    const bool jpeg = lower.ends_with(".jpg") || lower.ends_with(".jpeg");
    if (!jpeg && !lower.ends_with(".png")) *file += ".png";
    const auto bytes = jpeg ? image.EncodeToJPG(JpegQuality) : image.EncodeToPNG();
    // An empty result means that encoding failed; stopping here avoids saving an empty file as a
    // success.
    if (bytes.empty()) return Fail("cannot encode the picture " + *file);
    const auto path = PicturesFolder() / *albumName / *file;
    std::string error;
    // A view into the encoded bytes, not a copy, so they must live until the write has returned.
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!AtomicFile::Write(path, content, &error))
        return Fail("cannot save the picture " + *file + ": " + error);
    return GallerySaveResult{true, path, {}};
}
