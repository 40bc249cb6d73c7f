#include "engine/platform/PngFile.h"

#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace {

void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

bool PngFile::Write(const std::filesystem::path& file, const std::vector<unsigned char>& rgba, int width,
                    int height) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4u) {
        Log::Error("Platform", "no image to write to {0}", file.string());
        return false;
    }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(&Append, &png, width, height, 4, rgba.data(), width * 4) || png.empty()) {
        Log::Error("Platform", "could not encode {0}", file.string());
        return false;
    }
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) {
            Log::Error("Platform", "could not write {0}", file.string());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        Log::Error("Platform", "could not write {0}: {1}", file.string(), error.message());
        return false;
    }
    return true;
}
