/*
 * Builds and maintains the joint that carries the cab on the truck. Enabling the component or
 * changing a setting leads to Apply, which finds the two bodies, creates the joint once, blends
 * the cab's inertia and writes all settings into the joint again. Disabling only switches the
 * joint off, so it and the remembered rest position are there for the next enable.
 */
#include "engine/vehicle/CabJoint.h"

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {
namespace {
// One upper bound shared by the springs and dampers, linear and angular alike.
constexpr float MaxRate = 1.0e9f;
}  // namespace

// The field is a reference into data, so the one helper serves every setter. A refused value
// returns before Apply and leaves the joint untouched; an accepted one is in the joint at once if
// the component is active.
bool CabJoint::Write(float& field, float value, float max, const char* setting) {
    if (!Limits::InRange(value, 0.0f, max, setting)) return false;
    field = value;
    Apply();
    return true;
}

bool CabJoint::SetLinearSpring(float value) {
    return Write(data.linearSpring, value, MaxRate, "CabJoint.linearSpring");
}
bool CabJoint::SetLinearDamper(float value) {
    return Write(data.linearDamper, value, MaxRate, "CabJoint.linearDamper");
}
bool CabJoint::SetAngularXSpring(float value) {
    return Write(data.angularXSpring, value, MaxRate, "CabJoint.angularXSpring");
}
bool CabJoint::SetAngularXDamper(float value) {
    return Write(data.angularXDamper, value, MaxRate, "CabJoint.angularXDamper");
}
bool CabJoint::SetAngularZSpring(float value) {
    return Write(data.angularZSpring, value, MaxRate, "CabJoint.angularZSpring");
}
bool CabJoint::SetAngularZDamper(float value) {
    return Write(data.angularZDamper, value, MaxRate, "CabJoint.angularZDamper");
}
bool CabJoint::SetInertiaMatching(float value) {
    // The ceiling of 1 keeps the result a blend between the two inertias; a larger share would
    // overshoot the truck's shape.
    return Write(data.inertiaMatching, value, 1.0f, "CabJoint.inertiaMatching");
}
bool CabJoint::SetTravel(float value) {
    return Write(data.travel, value, 2.0f, "CabJoint.travel");
}

void CabJoint::OnEnable() {
    Apply();
}

void CabJoint::OnDisable() {
    if (Physics::ConfigurableJoint* j = constraint.Get()) j->SetEnabled(false);
}

// Every axis of the inertia goes the share `inertiaMatching` of the way from the cab's own value
// to the truck's scaled to the cab's mass.
void CabJoint::MatchInertia(Physics::Rigidbody& cab, const Physics::Rigidbody& truck) {
    // Back to the body's own inertia before reading it, or each Apply would blend an already
    // blended value: with own 100, shaped 300 and a share of 0.5 the result is 200, and a second
    // pass without the reset would give 250. It also comes before the early return, so a share of
    // 0 undoes an earlier blend.
    cab.SetAutomaticInertiaTensor(true);
    if (data.inertiaMatching <= 0.0f) return;
    const Vector3 own = cab.inertiaTensor();
    // Inertia grows in proportion to mass for a given shape: a 1000 kg cab on an 8000 kg truck
    // takes an eighth of the truck's tensor.
    const Vector3 shaped = truck.inertiaTensor() * (cab.mass() / truck.mass());
    const float f = data.inertiaMatching;
    (void)cab.SetInertiaTensor(own + (shaped - own) * f);
}

void CabJoint::Apply() {
    // While inactive a setter only stores its value; OnEnable applies it later.
    if (!isActiveAndEnabled()) return;
    Ref<Physics::Rigidbody> cab = GetComponent<Physics::Rigidbody>();
    const Ref<Transform> parent = transform()->parent();
    // The search starts at the parent so that it does not find the cab's own body first.
    Ref<Physics::Rigidbody> truck =
        parent ? parent->gameObject()->GetComponentInParent<Physics::Rigidbody>() : Ref<Physics::Rigidbody>();
    // Without two distinct bodies an existing joint is switched off but kept, and a later Apply
    // can use it again.
    if (!cab || !truck || cab == truck) {
        if (Physics::ConfigurableJoint* j = constraint.Get()) j->SetEnabled(false);
        return;
    }
    if (!constraint) {
        constraint = gameObject()->AddComponent<Physics::ConfigurableJoint>();
        if (!constraint) return;
    }
    MatchInertia(*cab, *truck);
    Physics::ConfigurableJoint& j = *constraint;
    using Motion = Physics::ConfigurableJointMotion;
    (void)j.SetAxis(Vector3::right);
    (void)j.SetSecondaryAxis(Vector3::up);
    j.xMotion = Motion::Locked;
    j.zMotion = Motion::Locked;
    j.yMotion = Motion::Limited;  // x axis right, y up: the cab's bounce
    j.linearLimit.limit = data.travel;
    j.angularYMotion = Motion::Locked;
    // Pitch and roll have no angular limit; only the springs and dampers below hold them.
    j.angularXMotion = Motion::Free;
    j.angularZMotion = Motion::Free;
    j.yDrive.positionSpring = data.linearSpring;
    j.yDrive.positionDamper = data.linearDamper;
    j.angularXDrive.positionSpring = data.angularXSpring;
    j.angularXDrive.positionDamper = data.angularXDamper;
    // This drive covers Y and Z together, but Y is locked above, so the roll settings act on Z
    // alone.
    j.angularYZDrive.positionSpring = data.angularZSpring;
    j.angularYZDrive.positionDamper = data.angularZDamper;
    // The joint is rebuilt about the pose the cab has now; the spring still rests where the cab
    // first stood, so changing a setting does not sink the cab by its weight once more.
    if (!restKnown) {
        // Taken once and not cleared on disable, so enabling the component again keeps the first
        // rest.
        restLocal = transform()->localPosition();
        restKnown = true;
    }
    const Vector3 moved = transform()->localPosition() - restLocal;
    // Only the height is passed on, as the other two axes are locked. A cab first at local height
    // 1.50 and now at 1.46 gives -0.04.
    j.targetPosition = Vector3(0.0f, moved.y, 0.0f);
    j.SetConnectedBody(truck);
    j.SetAutoConfigureConnectedAnchor(true);
    (void)j.SetAnchor(Vector3());
    j.Refresh();
    // Also undoes an earlier switch-off by OnDisable or by a lost truck body.
    j.SetEnabled(true);
}

void CabJoint::Reflect(TypeBuilder<CabJoint>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Base<Behaviour>()
        .Property("linearSpring", &CabJoint::linearSpring, &CabJoint::SetLinearSpring, outside)
        .Property("linearDamper", &CabJoint::linearDamper, &CabJoint::SetLinearDamper, outside)
        .Property("angularXSpring", &CabJoint::angularXSpring, &CabJoint::SetAngularXSpring, outside)
        .Property("angularXDamper", &CabJoint::angularXDamper, &CabJoint::SetAngularXDamper, outside)
        .Property("angularZSpring", &CabJoint::angularZSpring, &CabJoint::SetAngularZSpring, outside)
        .Property("angularZDamper", &CabJoint::angularZDamper, &CabJoint::SetAngularZDamper, outside)
        .Property("inertiaMatching", &CabJoint::inertiaMatching, &CabJoint::SetInertiaMatching, outside)
        .Property("travel", &CabJoint::travel, &CabJoint::SetTravel, outside)
        .Allow(Allow::Mods);
}

}  // namespace VehiclePhysics
