#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/core/Vector3.h"

namespace DriveLab {

// What one lab run does: the truck, where it starts, the course and the steps.
struct LabOptions {
    std::string templatePath;
    std::string course = "flat";
    Vector3 at{0.0f, 0.0f, 20.0f};
    float heading = 0.0f;                                    // degrees about up
    std::vector<Vector3> parked;                             // other players' trucks
    std::vector<std::pair<std::string, std::string>> prefs;  // stored before the scene loads
    std::optional<std::string> keyReset;                     // a key name for a ResetVehicleLegacy
    std::optional<float> trailerKg;                          // a coupled three-axle trailer of this mass
    std::optional<bool> roomCheck;  // a multiplayer room whose sync layer answers the shift check
    int seed = 1;
    std::string csv;                 // empty: no table
    int every = 1;                   // frames between table lines
    bool window = false;             // draw each frame in a window (headless without a display)
    std::string screenshot;          // with a window: the last frame written here as PNG
    std::vector<std::string> steps;  // the words after the options
};

// Drives a truck template in the "World" scene on 1/60 s virtual frames and prints what happens:
// events as they happen, and `state` lines when asked. Needs the game's types registered and the
// asset system installed; resets the engine first. Fails with the reason on a bad step or when
// the truck cannot be spawned; an `until` that runs out of time is a failure too.
Result<void> Run(const LabOptions& options, std::ostream& out);

}  // namespace DriveLab
