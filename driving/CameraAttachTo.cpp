/*
 * Turns a camera fixed to a target by dragging, and leans it out of the side window when it is
 * turned far enough. Each Update reads the drag into the wanted orbit angles, lets an idle view
 * return to the front, limits the angles and then writes rotation and position. The wanted angles
 * are m_orbitX and m_orbitY, while x and y are the ones shown. A positive m_orbitX turns towards
 * the left, so x takes its negative.
 */
#include "driving/CameraAttachTo.h"

#include <cmath>

#include "driving/CameraDragInput.h"
#include "driving/OrbitArea.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

void CameraAttachTo::Initialize(Ref<Transform>) {
    isEditor = CameraDragInput::DesktopInput();
    m_orbitX = m_orbitY = x = y = 0.0f;
}

void CameraAttachTo::Reset(Ref<Transform>, Ref<Transform> target, Vector3) {
    if (!target) return;
    // Only the return countdown is cleared; the orbit angles stay as they were.
    timePassed = 0.0f;
    startCounting = false;
}

void CameraAttachTo::ReadInput() {
    const bool pressed = orbitArea && orbitArea->pressing;
    const CameraDragInput input = CameraDragInput::Read(isEditor, pressed, _horizontalSpeed, _verticalSpeed);
    if (!input.dragged) return;
    m_orbitX -= input.drag.x;
    m_orbitY -= input.drag.y;
    startCounting = true;
    // Every drag restarts the wait, so the view returns only after resetRotationTime without one.
    timePassed = 0.0f;
}

void CameraAttachTo::ReturnToFront(float frameTime) {
    // At or beyond the return angle the countdown pauses, so a view held out of the window stays
    // there.
    if (!startCounting || m_orbitX >= horizontalWindowReturnAngle) return;
    timePassed += frameTime;
    if (timePassed < resetRotationTime) return;
    // With startCounting off, Update eases the shown angles back to zero instead of jumping.
    startCounting = false;
    timePassed = 0.0f;
    m_orbitX = m_orbitY = 0.0f;
}

void CameraAttachTo::Update(Ref<Transform> self, Ref<Transform> target, Vector3, float, float lookModifier) {
    if (attachTarget) target = attachTarget;
    if (!target || !orbit) return;
    lookWithDirectionModifier = lookModifier;
    const float frameTime = Time::deltaTime();
    ReadInput();
    ReturnToFront(frameTime);
    // Equal window and maximum angles leave no room to lean: the view stays inside.
    const float leanRange = maxHorizontalAngle - maxHorizontalWindowAngle;
    // With a window angle of 60 and a maximum of 100, an orbit of 80 gives 0.5, halfway out.
    const float p =
        leanRange == 0.0f ? 0.0f : Mathf::Clamp01((m_orbitX - maxHorizontalWindowAngle) / leanRange);
    outWindowPercentage = p;
    // DeltaAngle makes the yaw signed, so 350 degrees counts as -10.
    const float d = Mathf::DeltaAngle(0.0f, target->localEulerAngles().y) - lookWithDirectionModifier;
    m_orbitX = Mathf::Clamp(m_orbitX, minHorizontalAngle - d, maxHorizontalAngle - d);
    m_orbitY = Mathf::Clamp(m_orbitY, minVerticalAngle, maxVerticalAngle);
    if (startCounting) {
        x = -m_orbitX;
        y = m_orbitY;
    } else {
        // At 60 frames per second this closes about a sixth of the gap per frame. The clamp keeps
        // frames longer than 0.1 s from overshooting.
        const float follow = Mathf::Clamp01(frameTime * 10.0f);
        x += (-m_orbitX - x) * follow;
        y += (m_orbitY - y) * follow;
    }
    const Vector3 angles = target->eulerAngles();
    CurrentRotation = Quaternion::Euler(y + angles.x, x + angles.y + lookWithDirectionModifier,
                                        angles.z + p * tiltOutWindow);
    self->SetRotation(CurrentRotation);
    // The forward shift is a triangle over p: 0 at p = 0, full at 0.5 and 0 again at 1, which
    // carries the camera in an arc. The left and up shifts grow evenly with p.
    self->SetPosition(target->position() +
                      target->forward() * forwardOutWindow * (1.0f - std::fabs(2.0f * p - 1.0f)) -
                      target->right() * p * leftOutWindow + target->up() * p * upOutWindow);
}

bool CameraAttachTo::LookingAtMirror(bool right, float angleLeft, float angleRight) const {
    const float yaw = m_orbitX - lookWithDirectionModifier;
    // The factors scale the limits: with a window angle of 60 and angleLeft 0.5, the left mirror
    // counts from a yaw above 30.
    return right ? yaw < minHorizontalAngle * angleRight : yaw > maxHorizontalWindowAngle * angleLeft;
}

void CameraAttachTo::Reflect(TypeBuilder<CameraAttachTo>& type) {
    type.Base<CameraMode>()
        .Field("attachTarget", &CameraAttachTo::attachTarget)
        .Field("minVerticalAngle", &CameraAttachTo::minVerticalAngle)
        .Field("maxVerticalAngle", &CameraAttachTo::maxVerticalAngle)
        .Field("minHorizontalAngle", &CameraAttachTo::minHorizontalAngle)
        .Field("maxHorizontalAngle", &CameraAttachTo::maxHorizontalAngle)
        .Field("maxHorizontalWindowAngle", &CameraAttachTo::maxHorizontalWindowAngle)
        .Field("horizontalWindowReturnAngle", &CameraAttachTo::horizontalWindowReturnAngle)
        .Field("forwardOutWindow", &CameraAttachTo::forwardOutWindow)
        .Field("leftOutWindow", &CameraAttachTo::leftOutWindow)
        .Field("upOutWindow", &CameraAttachTo::upOutWindow)
        .Field("tiltOutWindow", &CameraAttachTo::tiltOutWindow)
        .Field("showOutsideWhenOutWindowPercentage", &CameraAttachTo::showOutsideWhenOutWindowPercentage)
        .Field("orbit", &CameraAttachTo::orbit)
        .Field("orbitArea", &CameraAttachTo::orbitArea)
        .Field("_horizontalSpeed", &CameraAttachTo::_horizontalSpeed)
        .Field("_verticalSpeed", &CameraAttachTo::_verticalSpeed)
        .Field("resetRotationTime", &CameraAttachTo::resetRotationTime);
}

}  // namespace Orvex
