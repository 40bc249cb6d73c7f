#pragma once
#include <cstdint>
#include <string_view>

// Pixel layouts of textures kept in memory.
enum class TextureFormat : std::uint8_t { Alpha8, R8, RGB24, RGBA32, ARGB32, BGRA32, RGBAFloat };

namespace TextureFormats {
// "RGBA32", "RGB24"...
std::string_view Name(TextureFormat format);
int BytesPerPixel(TextureFormat format);
bool HasAlpha(TextureFormat format);
}  // namespace TextureFormats
