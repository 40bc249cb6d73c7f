#include "engine/platform/CameraCull.h"

#include <cmath>
#include <cstddef>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

CameraCull::CameraCull(const Camera& camera)
    : eye(camera.transform()->position()),
      forward(camera.transform()->forward()),
      farPlane(camera.farClipPlane),
      spherical(camera.layerCullSpherical) {
    for (std::size_t layer = 0; layer < layerLimits.size(); ++layer) {
        const float d = camera.layerCullDistances[layer];
        // Zero, negative and non-finite distances leave the layer at the far plane.
        layerLimits[layer] = std::isfinite(d) && d > 0.0f && d < farPlane ? d : 0.0f;
    }
}

bool CameraCull::Hides(int layer, Vector3 centre, float radius) const {
    const Vector3 offset = centre - eye;
    const float nearestDepth = Vector3::Dot(offset, forward) - radius;
    // A far plane that is not a number culls nothing here; the projection decides then.
    if (nearestDepth > farPlane) return true;
    const float limit = layerLimits[std::size_t(layer) & 31u];
    if (limit <= 0.0f) return false;
    const float nearest = spherical ? offset.Magnitude() - radius : nearestDepth;
    return nearest > limit;
}
