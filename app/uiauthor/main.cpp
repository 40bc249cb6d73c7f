#include <iostream>
#include "app/toolkit/StandardOutput.h"

#include "UiAuthorTool.h"

namespace {

int RunTool(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunUiAuthor(args, std::cout, std::cerr);
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "uiauthor");
}
