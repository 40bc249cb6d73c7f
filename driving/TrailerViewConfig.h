#pragma once
#include "engine/scene/Behaviour.h"
#include "foundation/UIWindowOrientation.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// A trailer's camera deltas, added on top of the truck's settings while it is coupled.
class TrailerViewConfig : public Behaviour {
public:
    struct TouchOrbitDelta {
        float minVerticalAngle = 0.0f, maxVerticalAngle = 0.0f;
        float minDistance = 0.0f, maxDistance = 0.0f;
        float height = 0.0f;
        float cameraTargetMaxZOffset = -10.0f;  // absolute, not a delta
        static void Reflect(TypeBuilder<TouchOrbitDelta>& type);
    };
    struct SmoothFollowDelta {
        float distance = 0.0f, height = 0.0f, viewHeightRatio = 0.0f;
        static void Reflect(TypeBuilder<SmoothFollowDelta>& type);
    };
    template <class Record>
    struct PerOrientation {
        Record portrait;
        Record landscape;
        // The window manager's orientation: 1 picks portrait, any other landscape.
        const Record& CurrentOrientationViewConfig() const { return For(WindowOrientation()); }
        const Record& For(UIWindowOrientation orientation) const {
            return orientation == UIWindowOrientation::Portrait ? portrait : landscape;
        }
        static void Reflect(TypeBuilder<PerOrientation>& type);
    };

    PerOrientation<TouchOrbitDelta> touchOrbit;
    PerOrientation<SmoothFollowDelta> smoothFollow1;
    PerOrientation<SmoothFollowDelta> smoothFollow2;

    static UIWindowOrientation WindowOrientation();

    // Adds the deltas of the window manager's orientation to the game's camera modes.
    void UpdateCameraConfig() { UpdateCameraConfig(WindowOrientation()); }
    void UpdateCameraConfig(UIWindowOrientation orientation);

    static void Reflect(TypeBuilder<TrailerViewConfig>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
