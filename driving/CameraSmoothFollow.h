#pragma once
#include "driving/CameraMode.h"

class Camera;

namespace Orvex {

// The chase view: swings in behind the truck's direction of travel (or its heading), rises to a
// height above it, looks at a point over it and is pulled in front of obstacles.
class CameraSmoothFollow : public CameraMode {
public:
    float distance = 10.0f;
    float height = 5.0f;
    float viewHeightRatio = 0.5f;
    bool lookBehind = false;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    bool followVelocity = true;
    float velocityDamping = 5.0f;
    Vector3 updatedVelocity;  // the last measured velocity, m/s

    void Initialize(Ref<Transform> self) override;
    void Reset(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset) override;
    void Update(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset, float deltaTime,
                float lookWithDirectionModifier) override;

    static void Reflect(TypeBuilder<CameraSmoothFollow>& type);

private:
    void FollowHeading(Ref<Transform> target, Vector3 targetOffset, float deltaTime);
    Vector3 PullIn(Vector3 cameraPosition, Vector3 lookPoint) const;

    Ref<Camera> m_camera;
    Vector3 m_smoothLastPos;
    Vector3 m_smoothVelocity;
    float m_smoothTargetAngle = 0.0f;
    float m_selfRotationAngle = 0.0f;
    float m_selfHeight = 0.0f;
};

}  // namespace Orvex
