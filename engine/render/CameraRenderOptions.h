#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

// The pipeline's per-camera options beside a Camera: whether it needs a copy of the opaque image
// (for refraction such as rain on glass) and when its post-processing volume stack was last
// gathered. Both are recorded; the window backend does not draw them yet.
class CameraRenderOptions final : public Behaviour {
public:
    CameraRenderOptions() { SetFrameSteps(FrameSteps::None); }

    bool requiresOpaqueTexture = false;

    // Gathers the volumes' values again after they changed.
    void UpdateVolumeStack() { ++volumeStackUpdates; }
    int VolumeStackUpdates() const { return volumeStackUpdates; }

    static void Reflect(TypeBuilder<CameraRenderOptions>& type);

private:
    int volumeStackUpdates = 0;
};
