#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

// Per-layer draw distances of the camera on the same object: `distances[layer]` (set in the scene;
// 0 leaves the layer at the far plane) times `distanceMultiplier`, written into the camera's
// layerCullDistances by Refresh() and when the component is enabled.
class PerLayerCameraCulling final : public Behaviour {
public:
    PerLayerCameraCulling() { SetFrameSteps(FrameSteps::None); }

    // Base distance per layer index (at most 32; extra entries are ignored).
    std::vector<float> distances;
    float distanceMultiplier = 1.0f;
    bool spherical = false;

    // Writes the scaled distances into the camera; false (with one logged error) without a camera.
    bool Refresh();

    void OnEnable() override { Refresh(); }

    static void Reflect(TypeBuilder<PerLayerCameraCulling>& type);
};
