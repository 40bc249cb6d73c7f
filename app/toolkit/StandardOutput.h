#pragma once
#include <string_view>

// The last step of every tool that prints results: a run whose standard output could not be
// written (a full disk, a closed pipe, /dev/full) has not done its job, whatever it computed.
class StandardOutput {
public:
    // Flushes std::cout and C's stdout and closes stdout. When a write, the flush or the close
    // failed, prints "TOOL: cannot write standard output: REASON" on stderr and returns 1 (or
    // `code` when it already tells of a failure); otherwise returns `code`.
    static int Finish(int code, std::string_view tool);

    // Writes `text` to stdout and keeps the reason of a failed write, which a later flush can no
    // longer tell: a text longer than the stream's buffer fails inside the write itself.
    static void Write(std::string_view text);

private:
    static inline int writeError = 0;
};
