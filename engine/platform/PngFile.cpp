/*
 * Encodes RGBA pixels to PNG in memory and puts the bytes on disk. For a regular or new file,
 * Write sends them to a neighbour named with ".tmp" and renames that over the target, so a failed
 * write leaves an existing file as it was. Failures return false with a text in error; on success
 * error is left alone.
 */
#include "engine/platform/PngFile.h"

#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {

void AppendPngBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

std::string ErrnoText(int code) {
    return std::generic_category().message(code);
}

// Writes the bytes to the path (created or truncated) and closes it, checking both.
bool WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes,
                std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = ErrnoText(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that interrupts the write before any byte went out isn't a failure; a short
        // write moves done on and the loop sends the rest.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? ErrnoText(errno) : "nothing was written";
            ::close(fd);
            return false;
        }
        done += std::size_t(written);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) {
        error = ErrnoText(errno);
        return false;
    }
    return true;
}

}  // namespace

bool PngFile::Write(const std::filesystem::path& file, const std::vector<unsigned char>& rgba, int width,
                    int height, std::string& error) {
    // Four bytes a pixel without row padding: 2x3 needs exactly 24.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4u) {
        error = "there is no image to write";
        return false;
    }
    std::vector<unsigned char> png;
    if (!stbi_write_png_to_func(&AppendPngBytes, &png, width, height, 4, rgba.data(), width * 4) ||
        png.empty()) {
        error = "the image could not be encoded";
        return false;
    }
    // A device or a pipe takes the bytes itself; renaming a file onto it would replace it.
    std::error_code status;
    // This form doesn't throw, and a missing file counts as not existing, so it goes on to the
    // temporary file.
    const std::filesystem::file_status existing = std::filesystem::status(file, status);
    if (std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing))
        return WriteBytes(file, png, error);
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    if (!WriteBytes(temporary, png, error)) {
        std::filesystem::remove(temporary, status);
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(temporary, file, renamed);
    if (renamed) {
        error = renamed.message();
        // The result goes to status, so cleaning up can't overwrite the rename's message.
        std::filesystem::remove(temporary, status);
        return false;
    }
    return true;
}
