// mpservices: game-services and data-store requests from the command line.
#include "app/mpservices/ServicesTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return ServicesTool::Run(arguments, std::cout, std::cerr);
}
