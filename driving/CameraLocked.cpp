/*
 * Eases the rig towards a stored position plus offset and copies the stored rotation at each
 * update. SetPositionAndRotation only stores the pose; the rig itself moves in the updates that
 * follow.
 */
#include "driving/CameraLocked.h"

#include "driving/NewVehicleCameraController.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

void CameraLocked::Initialize(Ref<Transform> self) {
    _camera = self->GetComponentInChildren<Camera>(true);
    _camController = _camera ? _camera->GetComponent<NewVehicleCameraController>() : nullptr;
}

void CameraLocked::Update(Ref<Transform> self, Ref<Transform>, Vector3, float deltaTime, float) {
    const Vector3 current = self->position();
    const Vector3 wanted = _position + _offset;
    // The clamp keeps a long frame from overshooting: at 0.02 s the rig covers 0.2 of the
    // remaining gap, and from 0.1 s on it covers all of it.
    self->SetPosition(current + (wanted - current) * Mathf::Clamp01(deltaTime * 10.0f));
    self->SetRotation(_rotation);
}

void CameraLocked::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    _position = position;
    _rotation = rotation;
    Debug::Log("<color=green>SetPositionAndRotation</color>");
}

void CameraLocked::Reflect(TypeBuilder<CameraLocked>& type) {
    type.Base<CameraMode>().Field("_offset", &CameraLocked::_offset);
}

}  // namespace Orvex
