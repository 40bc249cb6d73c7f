#include "app/toolkit/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int StandardOutput::Finish(int code, std::string_view tool) {
    // A write that failed earlier leaves the error flag (and, for the stream, its state) set even
    // when the flush below has nothing left to write.
    errno = 0;
    std::cout.flush();
    int reason = errno;
    bool failed = !std::cout.good() || std::ferror(stdout);
    if (std::fflush(stdout) != 0) {
        failed = true;
        reason = errno;
    }
    if (std::ferror(stdout)) failed = true;
    if (std::fclose(stdout) != 0) {
        failed = true;
        if (reason == 0) reason = errno;
    }
    if (!failed) return code;
    if (reason == 0) reason = writeError;
    const std::string why = reason != 0 ? std::strerror(reason) : "a write failed";
    std::fprintf(stderr, "%.*s: cannot write standard output: %s\n", static_cast<int>(tool.size()),
                 tool.data(), why.c_str());
    return code != 0 ? code : 1;
}

void StandardOutput::Write(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() && writeError == 0)
        writeError = errno;
}
