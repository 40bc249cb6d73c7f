/*
 * Orbits a rig around a target in three steps that Update runs in a fixed order. ReadInput changes
 * only the wanted angles and distance, Smooth clamps those and eases the current values towards
 * them, and Place turns the eased rotation and distance into a position. Place also leaves
 * distanceRatio behind, from which Update sets the pivot offset for the next frame while a trailer
 * is present.
 */
#include "driving/CameraTouchOrbit.h"

#include "driving/CameraDragInput.h"
#include "driving/NewVehicleCameraController.h"
#include "driving/OrbitArea.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"
#include "truck/VehicleController.h"

namespace Orvex {
namespace {

// Yaw in degrees on the ground plane, ignoring height: a forward of +z gives 0 and +x gives 90.
float Heading(Vector3 forward) {
    return Mathf::Atan2(forward.x, forward.z) * Mathf::Rad2Deg;
}

}  // namespace

// The eased angles start equal to the wanted ones, so the first frames don't swing into place.
void CameraTouchOrbit::Initialize(Ref<Transform> self) {
    isEditor = CameraDragInput::DesktopInput();
    m_camera = self->GetComponentInChildren<Camera>(true);
    m_orbitDistance = distance;
    m_orbit = {0.0f, 10.0f};
    x = 0.0f;
    y = 10.0f;
}

// Takes over the target's yaw at once, so the camera doesn't have to catch up with a new target's
// heading. An empty target leaves the earlier state alone.
void CameraTouchOrbit::Reset(Ref<Transform>, Ref<Transform> target, Vector3) {
    if (!target) return;
    m_vehicle = target->GetComponent<VehicleController>();
    wantedYawRotationAngle = target->eulerAngles().y;
}

float CameraTouchOrbit::LookAt(Ref<Transform> vehicle, Ref<Transform> target) {
    if (!vehicle || !target) return m_orbit.x;
    // DeltaAngle gives the short way round, which may be negative: a target heading of 0 seen from
    // a vehicle heading of 90 gives -90, stored as 270.
    float yaw = Mathf::DeltaAngle(0.0f, Heading(target->forward()) - Heading(vehicle->forward()));
    if (yaw < 0.0f) yaw += 360.0f;
    m_orbit.x = yaw;
    return yaw;
}

void CameraTouchOrbit::ReadInput() {
    const bool pressed = orbitArea && orbitArea->pressing;
    const CameraDragInput input = CameraDragInput::Read(isEditor, pressed, _horizontalSpeed, _verticalSpeed);
    if (input.dragged) {
        m_orbit.x += input.drag.x;
        m_orbit.y -= input.drag.y;
    }
    // Both ways of zooming change only the wanted distance and may overshoot its range here;
    // Smooth clamps it before use. A pinch value of 20 adds 2.
    if (isEditor)
        distance -= GetInputForAxis("Mouse ScrollWheel") * distanceSpeed;
    else if (input.pinched)
        distance += input.pinch * 0.1f;
}

Quaternion CameraTouchOrbit::Smooth(Ref<Transform> self, Ref<Transform> target, float frameTime) {
    m_orbit.y = Mathf::Clamp(m_orbit.y, minVerticalAngle, maxVerticalAngle);
    distance = Mathf::Clamp(distance, minDistance, maxDistance);
    // The clamp to 1 keeps a slow frame from overshooting. At 1/60 s a sixth of the gap closes;
    // from 0.1 s upwards the values land on their goals.
    const float follow = Mathf::Clamp01(frameTime * 10.0f);
    x += (m_orbit.x - x) * follow;
    y += (m_orbit.y - y) * follow;
    m_orbitDistance +=
        (distance + _distance - m_orbitDistance) * Mathf::Clamp01(distanceDamping * 3.0f * frameTime);
    // Only the shortest turn is followed, so a heading that passes from 350 to 10 counts as +20,
    // not -340.
    const float headingChange = Mathf::DeltaAngle(0.0f, target->eulerAngles().y - wantedYawRotationAngle);
    wantedYawRotationAngle += Mathf::Clamp01(orbitDamping * frameTime) * headingChange;
    CurrentRotation = Quaternion::Euler(y, x + wantedYawRotationAngle, 0.0f);
    // A second smoothing on top of the eased angles: CurrentRotation is the goal, while the rig
    // gets a rotation part of the way there.
    return Quaternion::Slerp(self->rotation(), CurrentRotation, frameTime * 7.0f);
}

Vector3 CameraTouchOrbit::Place(Ref<Transform> target, Quaternion rotation) {
    const Vector3 free =
        target->position() + Vector3::up * height + rotation * Vector3(0.0f, 0.0f, -m_orbitDistance);
    if (!controller || !controller->cameraCollisions) return free;
    // Covers a target that carries no VehicleController itself; the player's vehicle, once found,
    // is kept until Reset replaces it.
    if (!m_vehicle)
        if (const Ref<GameManager> manager = GameManager::Instance())
            m_vehicle = RefCast<VehicleController>(manager->currentPlayer);
    if (!m_vehicle) return free;
    const Ref<Transform> along = trailer ? trailer : m_vehicle->transform();
    // Measures how closely the view lines up with the trailer, or the truck without one. An angle
    // of 0 gives ratio 1, 45 degrees gives 0.5, and 90 or more gives 0.
    const float r =
        Mathf::Clamp(1.0f - Quaternion::Angle(CurrentRotation, along->rotation()) / 180.0f, 0.5f, 1.0f);
    distanceRatio = (r - 0.5f) / 0.5f;
    const Vector3 pivot = target->position() + Vector3::up * height +
                          m_vehicle->transform()->TransformVector(touchOrbitOffsetLocal);
    const Vector3 direction = rotation * Vector3::back;
    const int mask = controller->collisionMask.value;
    if (!m_camera) return m_vehicle->RaycastOthers(pivot, pivot + direction * m_orbitDistance, mask);
    const float nearClip = m_camera->nearClipPlane;
    // Half the near plane's height plus a margin, so the sphere covers that extent around the view
    // axis. A near plane of 0.3 and a field of view of 60 give about 0.17 + 0.05, before the
    // modifier.
    const float radius = collisionRadiusModifier +
                         nearClip * Mathf::Tan(m_camera->fieldOfView() * 0.5f * Mathf::Deg2Rad) + 0.05f;
    return pivot + direction * m_vehicle->SphereRaycastOthers(pivot, direction, radius,
                                                              m_orbitDistance - nearClip, mask);
}

void CameraTouchOrbit::Update(Ref<Transform> self, Ref<Transform> target, Vector3, float, float) {
    if (!target || !orbit) return;
    const float frameTime = Time::deltaTime();
    ReadInput();
    const Quaternion rotation = Smooth(self, target, frameTime);
    // One move of the rig (and the camera below it) a frame.
    self->SetPositionAndRotation(Place(target, rotation), rotation);
    // Runs after Place, so the new offset moves the pivot from the next frame on: ratio 1 with the
    // default -10 shifts it by -10 along the vehicle's z axis.
    if (trailer) touchOrbitOffsetLocal.z = distanceRatio * cameraTargetMaxZOffset;
}

void CameraTouchOrbit::Reflect(TypeBuilder<CameraTouchOrbit>& type) {
    type.Base<CameraMode>()
        .Field("touchOrbitOffsetLocal", &CameraTouchOrbit::touchOrbitOffsetLocal)
        .Field("distance", &CameraTouchOrbit::distance)
        .Field("collisionRadiusModifier", &CameraTouchOrbit::collisionRadiusModifier)
        .Field("minVerticalAngle", &CameraTouchOrbit::minVerticalAngle)
        .Field("maxVerticalAngle", &CameraTouchOrbit::maxVerticalAngle)
        .Field("horizontalSpeed", &CameraTouchOrbit::horizontalSpeed)
        .Field("verticalSpeed", &CameraTouchOrbit::verticalSpeed)
        .Field("orbitDamping", &CameraTouchOrbit::orbitDamping)
        .Field("minDistance", &CameraTouchOrbit::minDistance)
        .Field("maxDistance", &CameraTouchOrbit::maxDistance)
        .Field("distanceSpeed", &CameraTouchOrbit::distanceSpeed)
        .Field("distanceDamping", &CameraTouchOrbit::distanceDamping)
        .Field("height", &CameraTouchOrbit::height)
        .Field("orbit", &CameraTouchOrbit::orbit)
        .Field("orbitArea", &CameraTouchOrbit::orbitArea)
        .Field("_horizontalSpeed", &CameraTouchOrbit::_horizontalSpeed)
        .Field("_verticalSpeed", &CameraTouchOrbit::_verticalSpeed)
        .Field("_distance", &CameraTouchOrbit::_distance)
        .Field("cameraTargetMaxZOffset", &CameraTouchOrbit::cameraTargetMaxZOffset);
}

}  // namespace Orvex
