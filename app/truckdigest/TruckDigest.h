#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/scene/Ref.h"

class GameObject;

// Builds a truck template as the game does and describes the result in a canonical text, so a
// change of the assembly shows up as a line-by-line difference.
class TruckDigest {
public:
    struct Options {
        std::string templatePath;  // a resource path or catalogue GUID of a truck template
        std::string scene = "World";
        int seed = 1;
        bool bars = false;
        // LoadVehicle fields set from text before Load, in order ("truckInfo", "{...}").
        std::vector<std::pair<std::string, std::string>> fields;
    };

    // Needs the game's types registered and the asset system installed; resets the engine first.
    // Fails (with the reason) when the template or a field cannot be used.
    static Result<std::string> Run(const Options& options);
    // The canonical text of a built truck (objects, renderers, vehicle settings, driving layer and
    // neighbours).
    static std::string Describe(const Ref<GameObject>& truck);
};
