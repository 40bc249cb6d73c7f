/*
 * Reads a whole file into memory under a size limit, reporting failures as text in the result.
 * Check turns away folders and oversized regular files before anything is opened; Read calls it
 * first and then counts the bytes itself.
 */
#include "app/toolkit/InputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

Result<void> InputFile::Check(const std::string& path, std::uintmax_t maxBytes) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error) return Result<void>::Failure("cannot read " + path + ": " + error.message());
    if (std::filesystem::is_directory(status))
        return Result<void>::Failure(path + " is a folder, not a file");
    // Other kinds, such as pipes, have no size to test here and pass; the count in Read limits
    // them.
    if (std::filesystem::is_regular_file(status)) {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error) return Result<void>::Failure("cannot read " + path + ": " + error.message());
        if (size > maxBytes)
            return Result<void>::Failure(path + " is " + std::to_string(size) + " bytes, over the limit of " +
                                         std::to_string(maxBytes));
    }
    return Result<void>::Success();
}

Result<std::string> InputFile::Read(const std::string& path, std::uintmax_t maxBytes) {
    if (auto checked = Check(path, maxBytes); !checked) return Result<std::string>::Failure(checked.Error());
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<std::string>::Failure("cannot read " + path + ": " + std::strerror(errno));
    std::string bytes;
    char chunk[65536];
    while (in) {
        in.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        // Tested after each chunk, so memory use passes the limit by at most one chunk. Exactly
        // `maxBytes` is accepted.
        if (bytes.size() > maxBytes)
            return Result<std::string>::Failure(path + " holds more than the limit of " +
                                                std::to_string(maxBytes) + " bytes");
    }
    // Reaching the end also stops the loop, so only `bad` marks a real read error.
    if (in.bad()) return Result<std::string>::Failure("cannot read " + path + ": a read failed");
    return Result<std::string>::Success(std::move(bytes));
}
