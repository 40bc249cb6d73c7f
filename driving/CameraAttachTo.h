#pragma once
#include "driving/CameraMode.h"
#include "engine/core/Quaternion.h"

namespace Orvex {

class OrbitArea;

// A view seated on a point of the truck (roof, driver's eyes, wheel) that a finger or the mouse
// turns within limits; turned far to the side it leans out of the window, and an untouched view
// returns to the front after a while.
class CameraAttachTo : public CameraMode {
public:
    Ref<Transform> attachTarget;
    float minVerticalAngle = 0.0f;
    float maxVerticalAngle = 0.0f;
    float minHorizontalAngle = -30.0f;
    float maxHorizontalAngle = 150.0f;
    float maxHorizontalWindowAngle = 30.0f;
    float horizontalWindowReturnAngle = 100.0f;
    float forwardOutWindow = 0.5f;
    float leftOutWindow = 0.75f;
    float upOutWindow = 0.0f;
    float tiltOutWindow = -25.0f;
    float outWindowPercentage = 0.0f;
    float showOutsideWhenOutWindowPercentage = 0.5f;
    float m_orbitX = 0.0f;
    float m_orbitY = 0.0f;
    bool orbit = true;
    float x = 0.0f;
    float y = 0.0f;
    Quaternion CurrentRotation = Quaternion::identity;
    Ref<OrbitArea> orbitArea;
    bool isEditor = false;  // mouse input (the editor or a desktop)
    float _horizontalSpeed = 5.0f;
    float _verticalSpeed = 2.5f;
    float timePassed = 0.0f;
    bool startCounting = false;
    float resetRotationTime = 3.0f;
    float lookWithDirectionModifier = 0.0f;

    void Initialize(Ref<Transform> self) override;
    void Reset(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset) override;
    void Update(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset, float deltaTime,
                float lookWithDirectionModifier) override;
    bool LookingAtMirror(bool right, float angleLeft, float angleRight) const override;

    static void Reflect(TypeBuilder<CameraAttachTo>& type);

private:
    void ReadInput();
    void ReturnToFront(float frameTime);
};

}  // namespace Orvex
