#pragma once
#include <array>

#include "engine/core/Vector3.h"

class Camera;

// Which objects a camera leaves out by distance, decided per object from its bounding sphere:
// - one whose nearest point lies beyond the far plane, measured along the view direction;
// - one beyond its layer's cull distance (`Camera::layerCullDistances`, 0 means the far plane
//   only), measured along the view direction, or from the camera's position when
//   `layerCullSpherical` is set. A layer distance past the far plane changes nothing.
// An object partly inside its distance draws whole; the far plane still clips it per pixel.
class CameraCull {
public:
    explicit CameraCull(const Camera& camera);

    bool Hides(int layer, Vector3 centre, float radius) const;

private:
    Vector3 eye;
    Vector3 forward;
    float farPlane;
    bool spherical;
    std::array<float, 32> layerLimits{};
};
