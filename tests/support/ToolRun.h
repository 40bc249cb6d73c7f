#pragma once
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace Testing {

// What one run of a command-line tool's entry point gave: its exit code and its two outputs.
struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs a tool's `Run(arguments, out, err)` in this process and keeps what it printed.
template <class Tool>
ToolRun RunCaptured(Tool&& run, const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun result;
    result.code = run(arguments, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

}  // namespace Testing
