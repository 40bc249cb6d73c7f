// mpservices: game-services and data-store requests from the command line.
#include "app/mpservices/ServicesTool.h"
#include "app/toolkit/StandardOutput.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

int RunTool(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return ServicesTool::Run(arguments, std::cout, std::cerr);
}

}  // namespace

// Results that could not be written are a failure of the run.
int main(int argc, char** argv) {
    return StandardOutput::Finish(RunTool(argc, argv), "mpservices");
}
