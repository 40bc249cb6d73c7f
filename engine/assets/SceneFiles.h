#pragma once
#include "engine/scene/Scene.h"

#include <string>

// Scene files: "<assets>/scenes/<name>.json", in the scene data form (engine/scene/SceneData.h).
class SceneFiles {
public:
    // Builds the named scene into the scene being loaded; false for a name that is not a plain
    // file name or has no file (the SceneManager then keeps the current scenes).
    static bool Build(const std::string& name, Scene into);
};
