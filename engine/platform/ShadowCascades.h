#pragma once
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

class Camera;

// How the directional light's shadow map splits the camera's view into cascades (1 to Max, as the
// pipeline's cascade count asks): each covers the sphere around one slice of the view, the slices
// ending at fixed shares of the shadow distance, so near shadows get more texels than far ones.
// A cascade's sphere depends only on the camera's lens and the slice, and its centre is snapped
// to whole texels of its tile along the light, so shadow edges stand still while the camera moves
// or turns.
class ShadowCascades {
public:
    static constexpr int Max = 4;
    struct Cascade {
        Vector3 centre;
        float radius = 0.0f;
        float nearDistance = 0.0f, farDistance = 0.0f;  // the slice, from the camera
        Matrix4x4 lightViewProjection;                  // world to the tile's clip space
    };

    // The pipeline's cascade count, clamped to 1 .. Max.
    static int Count();
    // Where cascade `index` of `count` ends, as a share of the shadow distance (the last ends at 1).
    static float SplitShare(int count, int index);
    // Cascade `index` of `count` for the camera, seen along the light's rotation, its origin on the
    // texel grid of a square tile `tileSide` texels wide.
    static Cascade Fit(const Camera& camera, Quaternion lightRotation, float shadowDistance, int count,
                       int index, int tileSide);
};
