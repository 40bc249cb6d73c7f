/*
 * Reads a file whole into a string of bytes and turns failures into messages that name the path.
 */
#include "app/mpdump/CaptureFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Orvex::MP {

Result<std::string> ReadCaptureFile(const std::string& path) {
    std::error_code error;
    // Tested first because on some platforms a folder opens as a stream and fails only when read.
    if (std::filesystem::is_directory(path, error)) {
        return Result<std::string>::Failure(path + " is a folder, not a capture file");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return Result<std::string>::Failure("cannot open " + path);
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::exception& failure) {
        return Result<std::string>::Failure("cannot read " + path + ": " + failure.what());
    }
    // Tells a read error from the normal end of the file, so a partly read capture is not returned
    // as whole.
    if (file.bad()) return Result<std::string>::Failure("cannot read " + path);
    return Result<std::string>::Success(std::move(bytes));
}

}  // namespace Orvex::MP
