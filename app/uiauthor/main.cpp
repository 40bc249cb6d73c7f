#include <iostream>

#include "UiAuthorTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunUiAuthor(args, std::cout, std::cerr);
}
