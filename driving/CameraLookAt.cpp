/*
 * Moves the rig towards a stored point, turns it to the target and adjusts the lens. OnEnable
 * captures the rig's position and the camera's lens; Update works from both, and OnDisable puts
 * the lens back, so it relies on OnEnable having run. Update moves first, then turns, then zooms,
 * and last compares the distance to the target with the hand-over limit.
 */
#include "driving/CameraLookAt.h"

#include "driving/NewVehicleCameraController.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

void CameraLookAt::Initialize(Ref<Transform> self) {
    m_camera = self->GetComponentInChildren<Camera>(true);
}

void CameraLookAt::OnEnable(Ref<Transform> self, Ref<Transform>, Vector3) {
    m_position = self->position();
    if (!m_camera) return;
    // Both start from the present lens, but m_fov is the zoom goal that input changes, while
    // m_savedFov stays as the value to restore.
    m_fov = m_savedFov = m_camera->fieldOfView();
    m_savedNearPlane = m_camera->nearClipPlane;
}

void CameraLookAt::Update(Ref<Transform> self, Ref<Transform> target, Vector3 targetOffset, float deltaTime,
                          float) {
    Move(self, deltaTime);
    if (target) {
        const Quaternion wanted =
            Quaternion::LookRotation(target->position() + targetOffset - self->position(), Vector3::up);
        // Damping of zero or less snaps to the target. Otherwise the fraction is capped at 1,
        // which the default of 6 reaches when a frame lasts about 0.17 s.
        self->SetRotation(damping > 0.0f ? Quaternion::Slerp(self->rotation(), wanted,
                                                             Mathf::Min(1.0f, damping * deltaTime))
                                         : wanted);
    }
    Zoom(self, target, deltaTime);
    if (target && controller && Vector3::Distance(self->position(), target->position()) > HandOverDistance)
        controller->StartLookAtHandOver(target->position());
}

void CameraLookAt::Move(Ref<Transform> self, float deltaTime) {
    if (enableMovement) {
        const float step = movementSpeed * deltaTime;
        Vector3 flatForward = self->forward();
        // Dropping the vertical part keeps forward movement level when the camera is tilted.
        // Looking straight up or down leaves no heading, so that step becomes zero.
        flatForward.y = 0.0f;
        flatForward = flatForward.Magnitude() > 0.00001f ? flatForward.Normalized() : Vector3::zero;
        m_position += flatForward * step * GetInputForAxis(forwardAxis);
        m_position += self->right() * step * GetInputForAxis(sidewaysAxis);
        m_position += self->up() * step * GetInputForAxis(verticalAxis);
    }
    const Vector3 current = self->position();
    // Input moves only the goal m_position; the rig closes a part of the gap each frame, so it
    // glides on after the input stops.
    self->SetPosition(current + (m_position - current) * Mathf::Clamp01(movementDamping * deltaTime));
}

void CameraLookAt::Zoom(Ref<Transform> self, Ref<Transform> target, float deltaTime) {
    if (!m_camera) return;
    float wantedFov;
    if (autoFov && target) {
        // Here the axis changes the radius to frame, not the angle: a radius of 5 at 50 m gives
        // atan(0.1), about 5.7 degrees, which the default minFov then raises to 10.
        targetRadius = Mathf::Max(0.0f, targetRadius - GetInputForAxis(fovAxis) * targetRadiusSpeed);
        wantedFov = Mathf::Atan2(targetRadius, Vector3::Distance(self->position(), target->position())) *
                    Mathf::Rad2Deg;
    } else {
        wantedFov = m_fov - GetInputForAxis(fovAxis) * fovSpeed;
    }
    m_fov = Mathf::Clamp(wantedFov, minFov, maxFov);
    const float fov = m_camera->fieldOfView();
    m_camera->SetFieldOfView(fov + (m_fov - fov) * Mathf::Clamp01(fovDamping * deltaTime));
    if (adjustNearPlane) {
        // k runs from 0 at maxFov to 1 at minFov: with limits 60 and 10, a view of 35 gives 0.5,
        // halfway between the two near planes. Equal limits would divide by zero, so they keep the
        // saved plane.
        const float k =
            minFov == maxFov ? 0.0f : Mathf::Clamp01((m_camera->fieldOfView() - maxFov) / (minFov - maxFov));
        m_camera->nearClipPlane = m_savedNearPlane + (nearPlaneAtMinFov - m_savedNearPlane) * k;
    }
}

void CameraLookAt::OnDisable(Ref<Transform>, Ref<Transform>, Vector3) {
    if (!m_camera) return;
    m_camera->SetFieldOfView(m_savedFov);
    m_camera->nearClipPlane = m_savedNearPlane;
}

void CameraLookAt::Reflect(TypeBuilder<CameraLookAt>& type) {
    type.Base<CameraMode>()
        .Field("damping", &CameraLookAt::damping)
        .Field("minFov", &CameraLookAt::minFov)
        .Field("maxFov", &CameraLookAt::maxFov)
        .Field("fovSpeed", &CameraLookAt::fovSpeed)
        .Field("fovDamping", &CameraLookAt::fovDamping)
        .Field("fovAxis", &CameraLookAt::fovAxis)
        .Field("autoFov", &CameraLookAt::autoFov)
        .Field("targetRadius", &CameraLookAt::targetRadius)
        .Field("targetRadiusSpeed", &CameraLookAt::targetRadiusSpeed)
        .Field("adjustNearPlane", &CameraLookAt::adjustNearPlane)
        .Field("nearPlaneAtMinFov", &CameraLookAt::nearPlaneAtMinFov)
        .Field("enableMovement", &CameraLookAt::enableMovement)
        .Field("movementSpeed", &CameraLookAt::movementSpeed)
        .Field("movementDamping", &CameraLookAt::movementDamping)
        .Field("forwardAxis", &CameraLookAt::forwardAxis)
        .Field("sidewaysAxis", &CameraLookAt::sidewaysAxis)
        .Field("verticalAxis", &CameraLookAt::verticalAxis);
}

}  // namespace Orvex
