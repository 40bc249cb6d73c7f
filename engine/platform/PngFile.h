#pragma once
#include <filesystem>
#include <vector>

// Writes RGBA pixels (rows from the top) as a PNG file, through a temporary file renamed into
// place; false (logged) on failure.
namespace PngFile {
bool Write(const std::filesystem::path& file, const std::vector<unsigned char>& rgba, int width, int height);
}  // namespace PngFile
