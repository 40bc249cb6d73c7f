/*
 * Passes the arguments, without the program name, to ModPackTool and returns its exit code.
 */
#include "app/modpack/ModPackTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return Orvex::ModPackTool::Run(arguments, std::cout, std::cerr);
}
