#pragma once
#include <string>
#include <vector>

namespace TrafficLab {

// What one lab run does: the clock, the seed, the window and the steps after the options.
struct LabOptions {
    int seed = 1;
    float frameSeconds = 1.0f / 60.0f;
    bool window = false;                          // draw each frame in a window (headless without a display)
    std::string screenshot;                       // with a window: the last frame written here as PNG
    std::vector<std::vector<std::string>> steps;  // each step's name and arguments
};

}  // namespace TrafficLab
