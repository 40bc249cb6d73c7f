#pragma once
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "engine/platform/GlProgram.h"

// Draws the 3D scene: every enabled camera in depth order into its viewport on the window (clear
// flags, projection, culling mask), each enabled mesh renderer on a layer it sees with its first
// material's colour: lit by the first directional light with the ambient colour, or unlit for
// shaders named "Unlit..."; fog from the render settings. Opaque queues draw front to back,
// transparent ones (queue 2500 and up) back to front with blending. A renderer without a material
// or shader draws magenta and is logged once.
class SceneDrawer {
public:
    SceneDrawer();
    ~SceneDrawer();
    SceneDrawer(const SceneDrawer&) = delete;
    SceneDrawer& operator=(const SceneDrawer&) = delete;

    // Returns false when no camera drew (the caller clears the window then).
    bool Draw(int width, int height);

private:
    GlProgram program;
    unsigned vao = 0, vbo = 0, ebo = 0;
    std::unordered_set<std::int32_t> reported;  // renderers drawn with the fallback
};
