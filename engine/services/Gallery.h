#pragma once
#include <filesystem>
#include <string_view>

#include "engine/services/GallerySaveResult.h"

class Texture2D;

// The device gallery: pictures saved as files under the pictures folder, one subfolder per album.
//
// - The folder is the setting "services.gallery.folder" when given, else $XDG_PICTURES_DIR/truckgame,
//   else ~/Pictures/truckgame.
// - Album and file name are reduced to bare names; one that is empty, "." or ".." is refused.
// - A name ending in ".jpg" or ".jpeg" is saved as JPEG, ".png" as PNG, any other gets ".png" added.
// - The file is written whole (temporary file and rename); the result says truthfully whether it was.
class Gallery {
public:
    static std::filesystem::path PicturesFolder();
    static GallerySaveResult SaveImage(const Texture2D& image, std::string_view album,
                                       std::string_view fileName);
};
