#pragma once
#include <filesystem>
#include <string>

// The outcome of saving a picture: where it went, or why it did not.
struct GallerySaveResult {
    bool success = false;
    std::filesystem::path path;
    std::string error;
};
