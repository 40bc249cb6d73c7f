#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// mpservices: sends one game-services or data-store request headless and prints every callback,
// progress call and server-status event as one line.
class ServicesTool {
public:
    // The exit code: 0 when every callback reported success, 1 after a failure (or no answer in
    // time), 2 for a wrong command line.
    static int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
    static const char* Usage();
};
