// mpsession: connects to a session server headless and prints every library event.
#include "app/mpsession/SessionTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return SessionTool::Run(arguments, std::cout, std::cerr);
}
