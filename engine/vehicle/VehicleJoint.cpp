/*
 * Builds one configurable joint between the trailer's body and the body found at or above the
 * other anchor. Accepted changes are stored first and then go through Apply, which notes a break
 * and then stops, switches the joint off or sets all of it up again. A break shows as a reference
 * that went empty after a joint was made, so code here must not remove the joint itself.
 */
#include "engine/vehicle/VehicleJoint.h"

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

void VehicleJoint::SetAnchor(Ref<Transform> value) {
    ownAnchor = std::move(value);
    Apply();
}

void VehicleJoint::SetOtherAnchor(Ref<Transform> value) {
    other = std::move(value);
    broken = false;  // coupling again
    Apply();
}

bool VehicleJoint::SetPitchLimit(float value) {
    if (!Limits::InRange(value, 0.0f, 177.0f, "VehicleJoint.pitchLimit")) return false;
    pitch = value;
    Apply();
    return true;
}

void VehicleJoint::SetRollLocked(bool value) {
    // A break is noted before the test, so a request that comes after the joint gave way is
    // dropped. An unchanged value returns early, which avoids a rebuild at a new pose.
    NoteBreak();
    if (broken || lockRoll == value) return;
    lockRoll = value;
    Apply();
}

float VehicleJoint::Separation() const {
    const Transform* a = ownAnchor.Get();
    const Transform* b = other.Get();
    if (a == nullptr || b == nullptr) return 0.0f;
    return (a->position() - b->position()).Magnitude();
}

void VehicleJoint::OnEnable() {
    broken = false;
    Apply();
}

// A joint made here that has gone was broken by its load (nothing else removes it).
void VehicleJoint::NoteBreak() {
    // Without the built flag, the empty reference before the first joint would count as a break.
    if (!built || constraint) return;
    built = false;
    broken = true;
    lockRoll = false;
}

void VehicleJoint::OnDisable() {
    // Switched off, not removed: the reference stays set, so NoteBreak does not take disabling for
    // a break.
    if (Physics::ConfigurableJoint* j = constraint.Get()) j->SetEnabled(false);
}

// Rebuilds the joint from the anchors where the bodies stand now: the locked axes hold the pose
// they have, so a change made while driving does not snap the trailer.
void VehicleJoint::Apply() {
    NoteBreak();
    // The setters have stored their value by now, so an inactive component picks it up when
    // OnEnable applies.
    if (!isActiveAndEnabled() || broken) return;
    const Transform* own = ownAnchor.Get();
    const Transform* to = other.Get();
    Ref<Physics::Rigidbody> body = GetComponent<Physics::Rigidbody>();
    Ref<Physics::Rigidbody> otherBody = to != nullptr
                                            ? to->gameObject()->GetComponentInParent<Physics::Rigidbody>()
                                            : Ref<Physics::Rigidbody>();
    // The last test catches another anchor that sits under the trailer's own body, which would
    // couple the body to itself.
    if (own == nullptr || !body || !otherBody || otherBody == body) {
        if (Physics::ConfigurableJoint* j = constraint.Get()) j->SetEnabled(false);
        return;
    }
    if (!constraint) {
        constraint = gameObject()->AddComponent<Physics::ConfigurableJoint>();
        if (!constraint) return;
    }
    // Set only once the joint exists, so that a failed AddComponent does not look like a break.
    built = true;
    Physics::ConfigurableJoint& j = *constraint;
    using Motion = Physics::ConfigurableJointMotion;
    j.xMotion = j.yMotion = j.zMotion = Motion::Locked;
    j.angularXMotion = Motion::Limited;  // pitch, about the trailer's right axis
    j.lowAngularXLimit.limit = -pitch;
    j.highAngularXLimit.limit = pitch;
    j.angularYMotion = Motion::Free;  // yaw
    j.angularZMotion = lockRoll ? Motion::Locked : Motion::Free;
    (void)j.SetAxis(Vector3::right);
    (void)j.SetSecondaryAxis(Vector3::up);
    j.SetConnectedBody(otherBody);
    // The connected anchor is worked out below from the other anchor's position, so the joint must
    // not derive its own.
    j.SetAutoConfigureConnectedAnchor(false);
    (void)j.SetAnchor(transform()->InverseTransformPoint(own->position()));
    (void)j.SetConnectedAnchor(otherBody->transform()->InverseTransformPoint(to->position()));
    j.Refresh();
    j.SetEnabled(true);
}

void VehicleJoint::Reflect(TypeBuilder<VehicleJoint>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Base<Behaviour>()
        .Property("anchor", &VehicleJoint::anchor, &VehicleJoint::SetAnchor)
        .Property("otherAnchor", &VehicleJoint::otherAnchor, &VehicleJoint::SetOtherAnchor)
        .Property("pitchLimit", &VehicleJoint::pitchLimit, &VehicleJoint::SetPitchLimit, outside)
        .Property("rollLocked", &VehicleJoint::rollLocked, &VehicleJoint::SetRollLocked, outside)
        .Allow(Allow::Mods);
}

}  // namespace VehiclePhysics
