#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Writes RGBA pixels (rows from the top) as a PNG file: a regular file (or a new one) through a
// temporary file renamed into place, anything else that is there (a device, a pipe) in place.
// False with the reason in `error` when the image is empty or a write, the close or the rename
// fails.
namespace PngFile {
bool Write(const std::filesystem::path& file, const std::vector<unsigned char>& rgba, int width, int height,
           std::string& error);
}  // namespace PngFile
