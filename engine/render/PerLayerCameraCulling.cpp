/*
 * Scales the per-layer base distances and writes them into the Camera on the same object.
 * Refresh() runs on enable and does no per-frame work, so call it again after changing a field or
 * the camera will keep the old distances.
 */
#include "engine/render/PerLayerCameraCulling.h"

#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

bool PerLayerCameraCulling::Refresh() {
    const Ref<Camera> camera = gameObject()->GetComponent<Camera>();
    if (!camera) {
        Log::Error("PerLayerCameraCulling", "{0}: no camera on the object", gameObject()->name());
        return false;
    }
    // A multiplier that is not a finite positive number would hide or unbound every layer.
    const float multiplier =
        std::isfinite(distanceMultiplier) && distanceMultiplier > 0.0f ? distanceMultiplier : 1.0f;
    // Cleared first so that layers past the end of a short `distances` list end at 0 instead of
    // keeping a value from an earlier refresh.
    camera->layerCullDistances.fill(0.0f);
    for (std::size_t layer = 0; layer < distances.size() && layer < camera->layerCullDistances.size();
         ++layer) {
        const float base = distances[layer];
        // A base of 50 with multiplier 2 gives 100; a negative, NaN or infinite base gives 0.
        camera->layerCullDistances[layer] = std::isfinite(base) && base > 0.0f ? base * multiplier : 0.0f;
    }
    camera->layerCullSpherical = spherical;
    return true;
}

void PerLayerCameraCulling::Reflect(TypeBuilder<PerLayerCameraCulling>& type) {
    type.Base<Behaviour>()
        .Field("distances", &PerLayerCameraCulling::distances)
        .Field("distanceMultiplier", &PerLayerCameraCulling::distanceMultiplier)
        .Field("spherical", &PerLayerCameraCulling::spherical);
}
