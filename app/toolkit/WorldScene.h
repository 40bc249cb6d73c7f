#pragma once
#include <functional>
#include <string>

#include "engine/core/Result.h"

// How the labs open the game's "World": a fresh engine, a window when asked (its last frame written
// to `screenshot`), the asset catalogue, the engine's random seeded, then the scene loaded and one
// frame run.
struct WorldSceneStart {
    bool window = false;
    std::string screenshot;
    int seed = 1;
    float frameSeconds = 1.0f / 60.0f;
};

// `beforeLoad` runs just before the scene loads (a lab's own seeds and stored settings). Fails when
// the active scene after the first frame is not "World".
Result<void> LoadWorldScene(const WorldSceneStart& start, const std::function<void()>& beforeLoad = {});
