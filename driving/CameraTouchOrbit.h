#pragma once
#include "driving/CameraMode.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"

class Camera;

namespace Orvex {

class OrbitArea;
class TrailerViewConfig;
class VehicleController;

// The orbit around the truck steered by a finger or the mouse over the drag area: the yaw follows
// the truck's heading, the distance zooms with a pinch or the scroll wheel, and the camera is
// pulled in front of anything between the pivot and itself.
class CameraTouchOrbit : public CameraMode {
public:
    Vector3 touchOrbitOffsetLocal;
    Ref<Transform> trailer;
    Ref<TrailerViewConfig> currentTrailerViewConfig;
    float distance = 10.0f;
    float distanceRatio = 0.0f;
    float collisionRadiusModifier = 0.0f;
    float minVerticalAngle = -20.0f;
    float maxVerticalAngle = 80.0f;
    float horizontalSpeed = 5.0f;
    float verticalSpeed = 2.5f;
    float orbitDamping = 4.0f;
    float minDistance = 5.0f;
    float maxDistance = 50.0f;
    float distanceSpeed = 10.0f;
    float distanceDamping = 4.0f;
    float height = 0.0f;
    Vector2 m_orbit;  // wanted yaw offset and pitch, degrees
    float m_orbitDistance = 10.0f;
    bool orbit = true;
    float wantedYawRotationAngle = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    Quaternion CurrentRotation = Quaternion::identity;
    Ref<OrbitArea> orbitArea;
    bool isEditor = false;  // mouse input (the editor or a desktop)
    float _horizontalSpeed = 5.0f;
    float _verticalSpeed = 2.5f;
    float _distance = 0.0f;
    float cameraTargetMaxZOffset = -10.0f;

    void Initialize(Ref<Transform> self) override;
    void Reset(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset) override;
    void Update(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset, float deltaTime,
                float lookWithDirectionModifier) override;
    // Stores and returns the yaw offset that looks along `target` from `vehicle`, in [0, 360).
    float LookAt(Ref<Transform> vehicle, Ref<Transform> target);

    static void Reflect(TypeBuilder<CameraTouchOrbit>& type);

private:
    void ReadInput();
    // The rotation the rig turns to this frame.
    Quaternion Smooth(Ref<Transform> self, Ref<Transform> target, float frameTime);
    // The rig's position this frame: pulled in front of obstacles when collisions are on.
    Vector3 Place(Ref<Transform> target, Quaternion rotation);

    Ref<VehicleController> m_vehicle;
    Ref<Camera> m_camera;
};

}  // namespace Orvex
