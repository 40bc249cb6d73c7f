/*
 * Rotates an object toward a camera transform. Start picks the main camera only if none was
 * assigned, and Update does nothing while there is still none.
 */
#include "world/LookAtCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"

namespace Orvex {

void LookAtCamera::Start() {
    if (cameraTransform) return;
    const Ref<GameManager> game = GameManager::Instance();
    // Looked up only in Start, so a main camera that appears later is not picked up.
    if (game && game->mainCamera) cameraTransform = game->mainCamera->transform();
}

void LookAtCamera::Update() {
    if (!cameraTransform) return;
    Vector3 direction = cameraTransform->position() - transform()->position();
    // Dropping the height difference keeps the object upright.
    if (yAxis) direction.y = 0.0f;
    // Standing on the camera (or straight below it, turning about the vertical) has no direction.
    if (direction.SqrMagnitude() == 0.0f) return;
    transform()->SetRotation(Quaternion::LookRotation(direction));
}

void LookAtCamera::Reflect(TypeBuilder<LookAtCamera>& type) {
    type.Base<Behaviour>()
        .Field("cameraTransform", &LookAtCamera::cameraTransform)
        .Field("yAxis", &LookAtCamera::yAxis);
}

}  // namespace Orvex
