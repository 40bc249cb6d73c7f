#pragma once
#include "engine/core/Result.h"

#include <cstdint>
#include <string>

// A file named on a tool's command line for the tool to read or send.
//
// - A folder is refused by name: reading one through a stream gives zero bytes and no error.
// - A regular file larger than the limit is refused before any of it is read; a pipe or device is
//   read up to the limit and refused past it.
// - Errors name the path and the reason.
class InputFile {
public:
    static constexpr std::uintmax_t NoLimit = UINTMAX_MAX;

    // Succeeds when the path names something a tool can read as a file (not a folder).
    static Result<void> Check(const std::string& path, std::uintmax_t maxBytes = NoLimit);
    // The whole content, after the same checks.
    static Result<std::string> Read(const std::string& path, std::uintmax_t maxBytes = NoLimit);
};
