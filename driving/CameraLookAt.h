#pragma once
#include <string>

#include "driving/CameraMode.h"

class Camera;

namespace Orvex {

// A fixed camera by the road that turns to watch the truck go by and zooms with the scroll axis;
// once the truck is more than 70 m away the orbit view takes over until the rig has caught up.
class CameraLookAt : public CameraMode {
public:
    static constexpr float HandOverDistance = 70.0f;  // metres from the truck
    static constexpr float ReturnDistance = 15.0f;    // metres from where the truck was

    float damping = 6.0f;
    float minFov = 10.0f;
    float maxFov = 60.0f;
    float fovSpeed = 20.0f;
    float fovDamping = 4.0f;
    std::string fovAxis = "Mouse ScrollWheel";
    bool autoFov = false;
    float targetRadius = 5.0f;
    float targetRadiusSpeed = 5.0f;
    bool adjustNearPlane = false;
    float nearPlaneAtMinFov = 1.5f;
    bool enableMovement = false;
    float movementSpeed = 2.0f;
    float movementDamping = 5.0f;
    std::string forwardAxis;
    std::string sidewaysAxis;
    std::string verticalAxis;

    void Initialize(Ref<Transform> self) override;
    void OnEnable(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset) override;
    void Update(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset, float deltaTime,
                float lookWithDirectionModifier) override;
    void OnDisable(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset) override;

    static void Reflect(TypeBuilder<CameraLookAt>& type);

private:
    void Move(Ref<Transform> self, float deltaTime);
    void Zoom(Ref<Transform> self, Ref<Transform> target, float deltaTime);

    Ref<Camera> m_camera;
    Vector3 m_position;
    float m_fov = 60.0f;
    float m_savedFov = 60.0f;
    float m_savedNearPlane = 0.3f;
};

}  // namespace Orvex
