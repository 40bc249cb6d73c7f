/*
 * Copies the position and rotation of an assigned transform onto the rig at each update, without
 * smoothing.
 */
#include "driving/CameraSpecial.h"

#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

void CameraSpecial::Initialize(Ref<Transform> self) {
    m_camera = self->GetComponentInChildren<Camera>(true);
}

// The target and frame time passed in are ignored; the pose depends on specialCameraTransform
// alone.
void CameraSpecial::Update(Ref<Transform> self, Ref<Transform>, Vector3, float, float) {
    if (!specialCameraTransform) return;
    self->SetPositionAndRotation(specialCameraTransform->position(), specialCameraTransform->rotation());
}

void CameraSpecial::Reflect(TypeBuilder<CameraSpecial>& type) {
    type.Base<CameraMode>().Field("specialCameraTransform", &CameraSpecial::specialCameraTransform);
}

}  // namespace Orvex
