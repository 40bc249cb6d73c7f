/*
 * Passes the arguments after the program name to the tool and returns its exit code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/netcheck/NetCheckTool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return NetCheckTool::Run(arguments, std::cout, std::cerr);
}
