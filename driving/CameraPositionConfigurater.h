#pragma once
#include "engine/core/Vector2.h"
#include "engine/core/Vector2Int.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "game/CameraSpotRole.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// A depot camera spot: a fixed pose (this object's) or an orbit around the truck, with its lens.
class CameraPositionConfigurater : public Behaviour, public CameraSpotRole {
public:
    enum class CameraModeType { Locked = 0, MouseOrbit = 1 };

    CameraModeType cameraModeType = CameraModeType::Locked;
    float portraitFov = 40.0f;
    float landsacpeFov = 60.0f;
    bool ortographic = false;
    float ortographicSize = 5.0f;
    Vector3 lockedCameraOffset;
    Vector3 pDefaultCameraOffset;
    Vector3 lDefaultCameraOffset;
    Vector2 touchOrbitTargetAngles;  // yaw offset and pitch, degrees
    Vector2Int mouseOrbitDistanceRange{9, 20};
    float mouseOrbitDistance = 13.0f;

    // By the window manager's orientation: 2 picks landscape, any other portrait.
    float GetCurrentFov() const;
    Vector3 GetCurrentDefaultLockedOffset() const;
    float GetDistanceMin() const { return float(mouseOrbitDistanceRange.x); }
    float GetDistanceMax() const { return float(mouseOrbitDistanceRange.y); }

    void GoToThisTarget() override;
    // Stores the offset and gives it to the player camera's locked view at once.
    void UpdateLockedCameraOffset(Vector3 newOffset);

    static void Reflect(TypeBuilder<CameraPositionConfigurater>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    static bool Landscape();
};

}  // namespace Orvex
