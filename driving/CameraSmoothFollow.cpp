/*
 * Follows the target from behind with damped heading and height. Reset seeds the smoothed state;
 * Update then measures the target's motion, eases heading and height, places the camera behind the
 * target and pulls it in by a cast from the look point. The smoothed angle and height are kept in
 * members and not read back from the rig, so a pull-in does not feed into the next frame's
 * smoothing.
 */
#include "driving/CameraSmoothFollow.h"

#include "driving/NewVehicleCameraController.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"
#include "truck/VehicleController.h"

namespace Orvex {

void CameraSmoothFollow::Initialize(Ref<Transform> self) {
    m_camera = self->GetComponentInChildren<Camera>(true);
}

void CameraSmoothFollow::Reset(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset) {
    if (!target) return;
    m_smoothLastPos = target->position() + targetOffset;
    // Starting along the target's facing gives the heading a direction before any motion has been
    // measured.
    m_smoothVelocity = target->forward() * 2.0f;
    m_smoothTargetAngle = target->eulerAngles().y;
    m_selfRotationAngle = self->eulerAngles().y;
    m_selfHeight = self->position().y;
}

void CameraSmoothFollow::FollowHeading(Ref<Transform> target, Vector3 targetOffset, float deltaTime) {
    const Vector3 now = target->position() + targetOffset;
    // A frame without time measures nothing: the last velocity stands.
    if (deltaTime > 0.0f) {
        updatedVelocity = (now - m_smoothLastPos) / deltaTime;
        if (lookBehind) updatedVelocity = -updatedVelocity;
        // Only ground movement counts, so a bump or a drop neither passes the speed test below nor
        // turns the heading.
        updatedVelocity.y = 0.0f;
    }
    m_smoothLastPos = now;
    // At 1 m/s or less the last angle stands, because the direction of so small a movement is
    // unsteady and would swing the camera about.
    if (updatedVelocity.Magnitude() > 1.0f) {
        m_smoothVelocity +=
            (updatedVelocity - m_smoothVelocity) * Mathf::Clamp01(velocityDamping * deltaTime);
        // x comes before z because yaw is measured from the forward z axis: a velocity of (3, 0,
        // 3) gives 45 degrees.
        m_smoothTargetAngle = Mathf::Atan2(m_smoothVelocity.x, m_smoothVelocity.z) * Mathf::Rad2Deg;
    }
    if (!followVelocity) m_smoothTargetAngle = target->eulerAngles().y;
    // DeltaAngle takes the short way round: from 350 to 10 the plain difference is -340, which
    // becomes +20.
    m_selfRotationAngle += Mathf::Clamp01(rotationDamping * deltaTime) *
                           Mathf::DeltaAngle(0.0f, m_smoothTargetAngle - m_selfRotationAngle);
    const float wantedHeight = target->position().y + targetOffset.y + height;
    m_selfHeight += (wantedHeight - m_selfHeight) * Mathf::Clamp01(heightDamping * deltaTime);
}

Vector3 CameraSmoothFollow::PullIn(Vector3 cameraPosition, Vector3 lookPoint) const {
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<VehicleController> truck =
        manager ? RefCast<VehicleController>(manager->currentPlayer) : nullptr;
    // Without a truck, a controller or collisions switched on, the wanted position is used as it
    // is.
    if (!truck || !controller || !controller->cameraCollisions) return cameraPosition;
    const int mask = controller->collisionMask.value;
    // With no camera there is no lens to size a sphere from, so a plain ray is cast.
    if (!m_camera) return truck->RaycastOthers(lookPoint, cameraPosition, mask);
    const Vector3 v = cameraPosition - lookPoint;
    const float length = v.Magnitude();
    const Vector3 direction = length > 0.00001f ? v / length : Vector3::zero;
    const float nearClip = m_camera->nearClipPlane;
    // The radius is half the near plane's height plus a margin of 0.1: a near plane of 0.3 and a
    // 60 degree view give 0.3 * 0.577 + 0.1, about 0.27.
    const float radius = nearClip * Mathf::Tan(m_camera->fieldOfView() * 0.5f * Mathf::Deg2Rad) + 0.1f;
    return lookPoint +
           direction * truck->SphereRaycastOthers(lookPoint, direction, radius, length - nearClip, mask);
}

void CameraSmoothFollow::Update(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset,
                                float deltaTime, float) {
    if (!target) return;
    FollowHeading(target, targetOffset, deltaTime);
    const Vector3 f = Quaternion::Euler(0.0f, m_selfRotationAngle, 0.0f) * Vector3::forward;
    const Vector3 base = target->position() + targetOffset;
    const Vector3 cameraPosition(base.x - f.x * distance, m_selfHeight, base.z - f.z * distance);
    // With the default height 5 and ratio 0.5 the look point is 2.5 above the base, so a settled
    // camera looks slightly down.
    const Vector3 lookPoint = base + Vector3::up * height * viewHeightRatio;
    const Vector3 placed = PullIn(cameraPosition, lookPoint);
    const Vector3 view = lookPoint - placed;
    // One move of the rig (and the camera below it) a frame; a look point on the rig keeps the turn.
    self->SetPositionAndRotation(placed, view.SqrMagnitude() >= 1e-12f
                                             ? Quaternion::LookRotation(view, Vector3::up)
                                             : self->rotation());
}

void CameraSmoothFollow::Reflect(TypeBuilder<CameraSmoothFollow>& type) {
    type.Base<CameraMode>()
        .Field("distance", &CameraSmoothFollow::distance)
        .Field("height", &CameraSmoothFollow::height)
        .Field("viewHeightRatio", &CameraSmoothFollow::viewHeightRatio)
        .Field("lookBehind", &CameraSmoothFollow::lookBehind)
        .Field("heightDamping", &CameraSmoothFollow::heightDamping)
        .Field("rotationDamping", &CameraSmoothFollow::rotationDamping)
        .Field("followVelocity", &CameraSmoothFollow::followVelocity)
        .Field("velocityDamping", &CameraSmoothFollow::velocityDamping);
}

}  // namespace Orvex
