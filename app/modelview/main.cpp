// modelview: prints what a model file holds, checks model files, or takes a picture of one.
#include <iostream>
#include <string>
#include <vector>

#include "ModelViewTool.h"

int main(int argc, char** argv) {
    return ModelViewTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
