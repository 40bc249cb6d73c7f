#pragma once
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"
#include "engine/platform/GlProgram.h"

class Camera;

// Draws the sky behind a camera whose clear flags say skybox. With a skybox material: a gradient
// by the view direction (the ground colour below the horizon, the horizon colour at it, the sky
// colour above: the material's "_SkyTint" times its "_Exposure", "_HorizonColor" and
// "_GroundColor" where it sets them, else the ambient sky, equator and ground colours), a cloud
// layer blended by "_CloudCoverage" and "_CloudOpacity" in "_CloudColor", the sun's disc toward
// "_SunDirection" ("_SunSize" radians) and the moon with its halo toward "_MoonDirection"
// ("_MoonBrightness", "_MoonHalo"); without one, the plain ambient sky colour.
class SkyDrawer {
public:
    SkyDrawer();
    ~SkyDrawer();
    SkyDrawer(const SkyDrawer&) = delete;
    SkyDrawer& operator=(const SkyDrawer&) = delete;

    struct Colors {
        Color sky, equator, ground;
        bool gradient = false;
        Vector3 sunDirection{0.0f, -1.0f, 0.0f};  // toward the sun; below the horizon: no disc
        Vector3 moonDirection{0.0f, -1.0f, 0.0f};
        float sunSize = 0.0f;  // 0: no disc
        float moonBrightness = 0.0f;
        float moonHalo = 0.0f;
        float cloudCoverage = 0.0f;
        float cloudOpacity = 1.0f;
        Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
    };
    // The colours from the render settings, without GL.
    static Colors FromSettings();
    // Fills the current viewport (depth cleared to far, colour from the sky).
    void Draw(const Camera& camera);

private:
    GlProgram program;
    unsigned vao = 0;
};
