#pragma once
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/platform/GlProgram.h"

class Camera;

// Draws the sky behind a camera whose clear flags say skybox: with a skybox material, a gradient
// by the view direction (the ambient ground colour below the horizon, the equator colour at it,
// the sky colour above: the material's "_SkyTint" times its "_Exposure" where it sets them, else
// the ambient sky colour); without one, the plain ambient sky colour.
class SkyDrawer {
public:
    SkyDrawer();
    ~SkyDrawer();
    SkyDrawer(const SkyDrawer&) = delete;
    SkyDrawer& operator=(const SkyDrawer&) = delete;

    struct Colors {
        Color sky, equator, ground;
        bool gradient = false;
    };
    // The colours from the render settings, without GL.
    static Colors FromSettings();
    // Fills the current viewport (depth cleared to far, colour from the sky).
    void Draw(const Camera& camera);

private:
    GlProgram program;
    unsigned vao = 0;
};
