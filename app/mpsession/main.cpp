// mpsession: connects to a session server headless and prints every library event.
#include "app/mpsession/SessionTool.h"
#include "app/toolkit/StandardOutput.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

int RunTool(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return SessionTool::Run(arguments, std::cout, std::cerr);
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "mpsession");
}
