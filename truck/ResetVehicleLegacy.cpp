/*
 * Splits the reset between two callbacks: Update samples the key and FixedUpdate moves the body,
 * with m_doReset carrying the request across. Several presses before one physics step merge into a
 * single reset.
 */
#include "truck/ResetVehicleLegacy.h"

#include "engine/core/Quaternion.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

void ResetVehicleLegacy::Awake() {
    // A body already set from scene data is kept.
    if (!m_rigidbody) m_rigidbody = GetComponent<Physics::Rigidbody>();
}

void ResetVehicleLegacy::Update() {
    if (Input::GetKeyDown(resetKey)) m_doReset = true;
}

void ResetVehicleLegacy::FixedUpdate() {
    if (!m_doReset) return;
    m_doReset = false;
    const Ref<Transform> self = transform();
    // From height 2.0 with the default deltaHeight of 1.6 the vehicle lands at 3.6, with pitch and
    // roll at zero.
    self->SetPositionAndRotation(self->position() + Vector3::up * deltaHeight,
                                 Quaternion::Euler(0.0f, self->localEulerAngles().y, 0.0f));
    // Without this the body would carry its old fall or spin into the new pose.
    if (m_rigidbody) {
        (void)m_rigidbody->SetVelocity(Vector3());
        (void)m_rigidbody->SetAngularVelocity(Vector3());
    }
}

void ResetVehicleLegacy::Reflect(TypeBuilder<ResetVehicleLegacy>& type) {
    type.Base<Behaviour>()
        .Field("resetKey", &ResetVehicleLegacy::resetKey)
        .Field("deltaHeight", &ResetVehicleLegacy::deltaHeight)
        .Field("m_rigidbody", &ResetVehicleLegacy::m_rigidbody);
}

}  // namespace Orvex
