#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// mpsession: connects to a session server headless and prints every library event as one line.
class SessionTool {
public:
    // The exit code: 0 after its own disconnect, 1 after a failure, 2 for a wrong command line.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
    static const char* Usage();
};
