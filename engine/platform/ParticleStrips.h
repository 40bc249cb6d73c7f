#pragma once
#include <vector>

#include "engine/platform/StripBuilder.h"

class ParticleSystem;
class ParticleSystemRenderer;

// A particle system's particles and trails as strip vertices (StripBuilder's layout), several
// shapes joined into one strip by repeated vertices. Built without GL.
class ParticleStrips {
public:
    // One quad per particle by the renderer's mode, at the particle's size and colour:
    // - Billboard: a square facing the camera;
    // - Stretch: along the particle's velocity (as seen from the eye), size x lengthScale plus
    //   speed x velocityScale long and its size wide (rain, spray); a particle at rest is a square;
    // - HorizontalBillboard: a square lying flat (x and z); VerticalBillboard: upright, facing the
    //   camera about the vertical.
    static int Quads(const ParticleSystem& system, const ParticleSystemRenderer& renderer,
                     const StripBuilder::View& view, std::vector<float>& out);
    // Each trailed particle's trail, from the particle back to the oldest place it keeps, as wide
    // as the particle times widthOverTrail, its colour (or white) fading out to the end.
    static int Trails(const ParticleSystem& system, const StripBuilder::View& view, std::vector<float>& out);
};
