#pragma once
#include "driving/CameraMode.h"

class Camera;

namespace Orvex {

// Puts the rig on a given transform every frame; leaves it alone until one is given.
class CameraSpecial : public CameraMode {
public:
    Ref<Transform> specialCameraTransform;
    Ref<Camera> m_camera;

    void Initialize(Ref<Transform> self) override;
    void Update(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset, float deltaTime,
                float lookWithDirectionModifier) override;
    // Not the view configuration: the transform the special view copies.
    void SetViewConfig(Ref<Transform> target) { specialCameraTransform = target; }
    using CameraMode::SetViewConfig;

    static void Reflect(TypeBuilder<CameraSpecial>& type);
};

}  // namespace Orvex
