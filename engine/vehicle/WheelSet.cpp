#include "engine/vehicle/WheelSet.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/VehicleWheel.h"

namespace VehiclePhysics {
namespace {
constexpr float BumpStopFactor = 10.0f;  // spring rate past full compression, times the spring's
constexpr float MinTyreMass = 1.0f;      // kg a grounded tyre moves at the least

// The first hit below the wheel that is not the wheel's own body.
bool GroundHit(Vector3 top, Vector3 down, float length, const Physics::Rigidbody& own,
               Physics::RaycastHit& hit) {
    const std::vector<Physics::RaycastHit> hits = Physics::RaycastAll(
        top, down, length, Physics::DefaultRaycastLayers, Physics::QueryTriggerInteraction::Ignore);
    for (const Physics::RaycastHit& candidate : hits) {
        if (candidate.rigidbody.Get() == &own) continue;
        hit = candidate;
        return true;
    }
    return false;
}
// One over the mass the body shows to a push along `direction` at `point`: its mass and the
// inertia about its centre of mass that the push also turns.
float InverseMassAlong(const Physics::Rigidbody& body, Vector3 point, Vector3 direction) {
    const Quaternion toPrincipal =
        Quaternion::Inverse(body.transform()->rotation() * body.inertiaTensorRotation());
    const Vector3 arm = toPrincipal * (point - body.worldCenterOfMass());
    const Vector3 turn = Vector3::Cross(arm, toPrincipal * direction);
    const Vector3 inertia = body.inertiaTensor();
    return 1.0f / body.mass() + turn.x * turn.x / inertia.x + turn.y * turn.y / inertia.y +
           turn.z * turn.z / inertia.z;
}

// Clears the contact of a wheel that touches nothing, keeping which wheel it is.
void InTheAir(WheelState& state) {
    WheelState air;
    air.wheel = state.wheel;
    air.transform = state.transform;
    air.steerAngle = state.steerAngle;
    state = air;
}
}  // namespace

WheelSet::WheelSet(Ref<Physics::Rigidbody> body, std::vector<Ref<VehicleWheel>> wheels)
    : rigidbody(std::move(body)),
      wheelList(std::move(wheels)),
      spins(wheelList.size()),
      stateList(wheelList.size()) {
    for (std::size_t i = 0; i < wheelList.size(); ++i) {
        stateList[i].wheel = wheelList[i];
        if (VehicleWheel* wheel = wheelList[i].Get()) stateList[i].transform = wheel->transform();
    }
}

float WheelSet::WheelRadius(int wheel) const {
    const VehicleWheel* w =
        wheel >= 0 && wheel < WheelCount() ? wheelList[std::size_t(wheel)].Get() : nullptr;
    return w != nullptr ? w->radius() : 0.5f;
}

float WheelSet::WheelAngularSpeed(int wheel) const {
    return wheel >= 0 && wheel < WheelCount() ? spins[std::size_t(wheel)].omega : 0.0f;
}

// A gripping wheel drags its share of the body along, so the drivetrain accelerates both; a
// spinning or locked one turns on its own.
float WheelSet::WheelInertia(int wheel) const {
    const VehicleWheel* w =
        wheel >= 0 && wheel < WheelCount() ? wheelList[std::size_t(wheel)].Get() : nullptr;
    if (w == nullptr) return 0.0f;
    float inertia = w->Inertia();
    const Physics::Rigidbody* body = rigidbody.Get();
    const WheelState& state = stateList[std::size_t(wheel)];
    if (body != nullptr && state.grounded && !state.sliding)
        inertia += body->mass() / float(WheelCount()) * w->radius() * w->radius();
    return inertia;
}

float WheelSet::WheelLoad(int wheel) const {
    return wheel >= 0 && wheel < WheelCount() ? stateList[std::size_t(wheel)].verticalForce : 0.0f;
}

float WheelSet::WheelSlipSpeed(int wheel) const {
    return wheel >= 0 && wheel < WheelCount() ? stateList[std::size_t(wheel)].tyreSlip.y : 0.0f;
}

float WheelSet::WheelGrip(int wheel) const {
    const VehicleWheel* w =
        wheel >= 0 && wheel < WheelCount() ? wheelList[std::size_t(wheel)].Get() : nullptr;
    if (w == nullptr) return 0.0f;
    return w->tyre().friction * stateList[std::size_t(wheel)].verticalForce;
}

float WheelSet::ForwardSpeed() const {
    const Physics::Rigidbody* body = rigidbody.Get();
    if (body == nullptr) return 0.0f;
    return Vector3::Dot(body->velocity(), body->transform()->forward());
}

void WheelSet::SetWheelTorques(int wheel, float driveTorque, float brakeTorque) {
    if (wheel < 0 || wheel >= WheelCount()) return;
    Spin& spin = spins[std::size_t(wheel)];
    spin.drive = std::isfinite(driveTorque) ? driveTorque : 0.0f;
    spin.brake = std::isfinite(brakeTorque) ? std::fabs(brakeTorque) : 0.0f;
}

void WheelSet::SetSteer(float steer, const std::vector<Axle>& axles) {
    const float value = std::isfinite(steer) ? std::clamp(steer, -1.0f, 1.0f) : 0.0f;
    for (int i = 0; i < WheelCount(); ++i) {
        const std::size_t axle = std::size_t(i / 2);
        const bool steered = axle < axles.size() && axles[axle].steeringMode == SteeringMode::Steered;
        const VehicleWheel* w = wheelList[std::size_t(i)].Get();
        spins[std::size_t(i)].steer = steered && w != nullptr ? value * w->maxSteerAngle() : 0.0f;
    }
}

void WheelSet::Shift(Vector3 offset) {
    for (WheelState& state : stateList)
        if (state.grounded) state.contactPoint = state.contactPoint - offset;
}

void WheelSet::Integrate(float dt) {
    Physics::Rigidbody* body = rigidbody.Get();
    if (body == nullptr || !(dt > 0.0f)) return;
    // Every touching wheel pushes the same body in the step: each takes its share of it.
    sharing = 0;
    for (const Spin& spin : spins) sharing += spin.touching ? 1 : 0;
    sharing = std::max(sharing, 1);
    for (int i = 0; i < WheelCount(); ++i) StepWheel(i, *body, dt);
}

// The wheel's new spin under drive, brake and the tyre's force (N along the ground): the brake
// works against the spin and holds the wheel still, never turning it back. Returns the spin.
float WheelSet::SolveSpin(const VehicleWheel& wheel, Spin& spin, float tyreForce, float dt) const {
    const float inertia = wheel.Inertia();
    const float free = spin.omega + dt * (spin.drive - tyreForce * wheel.radius()) / inertia;
    const float braking = std::clamp(-free * inertia / dt, -spin.brake, spin.brake);
    return free + dt * braking / inertia;
}

void WheelSet::StepWheel(int index, Physics::Rigidbody& body, float dt) {
    const std::size_t i = std::size_t(index);
    Spin& spin = spins[i];
    WheelState& state = stateList[i];
    VehicleWheel* wheel = wheelList[i].Get();
    state.steerAngle = spin.steer;
    if (wheel == nullptr || !wheel->isActiveAndEnabled()) {
        InTheAir(state);
        spin.touching = false;
        return;
    }
    const Transform& bodyTransform = *body.transform();
    const Vector3 up = bodyTransform.up();
    const Vector3 mount = wheel->transform()->TransformPoint(wheel->centerOffset());
    const float travel = wheel->suspensionDistance();
    const float radius = wheel->radius();
    const Vector3 top = mount + up * (travel * wheel->suspensionAnchor());
    const float length = travel + radius;
    const Vector3 heading = Quaternion::AngleAxis(spin.steer, up) * bodyTransform.forward();

    Physics::RaycastHit hit;
    if (!GroundHit(top, up * -1.0f, length, body, hit)) {
        spin.omega = SolveSpin(*wheel, spin, 0.0f, dt);
        spin.touching = false;
        InTheAir(state);
        state.forward = heading;
        state.angularVelocity = spin.omega;
        state.steerAngle = spin.steer;
        return;
    }

    // Suspension: spring and damper along the ground's normal, a stiff stop past full
    // compression. The wheel rises onto a step in the ground at a limited speed.
    float compression = length - hit.distance;
    if (spin.touching) compression = std::min(compression, state.compression + MaxCompressionSpeed * dt);
    const float rate = spin.touching ? (compression - state.compression) / dt : 0.0f;
    const float spring = wheel->springRate();
    float force = spring * compression + wheel->damperRate() * rate;
    if (compression > travel) force += BumpStopFactor * spring * (compression - travel);
    const float load = std::max(force, 0.0f);

    // Tyre frame on the ground.
    const Vector3 normal = hit.normal;
    Vector3 forward = Vector3::ProjectOnPlane(heading, normal);
    forward = forward.SqrMagnitude() > 1e-8f ? forward.Normalized() : heading;
    const Vector3 side = Vector3::Cross(normal, forward);
    Physics::Rigidbody* ground = hit.rigidbody.Get();
    Vector3 velocity = body.GetPointVelocity(hit.point);
    if (ground != nullptr) velocity = velocity - ground->GetPointVelocity(hit.point);
    const float along = Vector3::Dot(velocity, forward);
    const float across = Vector3::Dot(velocity, side);

    // Demands: the forces that would remove the slip in this step. The tyre moves its share of
    // the body as the body feels a push at the contact; along the ground it also turns the wheel,
    // with the brake.
    const float shares = float(sharing);
    const float tyreMass =
        std::max(1.0f / (InverseMassAlong(body, hit.point, forward) * shares), MinTyreMass);
    const float sideMass = std::max(1.0f / (InverseMassAlong(body, hit.point, side) * shares), MinTyreMass);
    const float inertia = wheel->Inertia();
    // Either the brake holds the wheel still and the tyre stops the ground contact with it, or
    // the brake slips at its full torque and the tyre makes the turning tread follow the ground.
    float longitudinal = -along * tyreMass / dt;
    float braking = longitudinal * radius - spin.omega * inertia / dt - spin.drive;
    if (std::fabs(braking) > spin.brake) {
        braking = std::clamp(braking, -spin.brake, spin.brake);
        longitudinal = (spin.omega * radius - along + dt * radius * (spin.drive + braking) / inertia) /
                       (dt * (radius * radius / inertia + 1.0f / tyreMass));
    }
    const float lateral = -across * sideMass / dt;
    const TyreForces tyre = wheel->tyre().Forces(longitudinal, lateral, load, state.sliding);

    const float slipAlong = spin.omega * radius - along;
    spin.omega = SolveSpin(*wheel, spin, tyre.longitudinal, dt);
    spin.touching = true;

    const Vector3 push = normal * load + forward * tyre.longitudinal + side * tyre.lateral;
    body.AddForceAtPosition(push, hit.point);
    if (ground != nullptr && !ground->isKinematic()) ground->AddForceAtPosition(push * -1.0f, hit.point);

    state.grounded = true;
    state.contactPoint = hit.point;
    state.normal = normal;
    state.collider = hit.collider;
    state.attachedBody = hit.rigidbody;
    state.hasGroundMaterial = materials && materials(hit.collider, state.groundMaterial);
    if (!state.hasGroundMaterial) state.groundMaterial = GroundMaterial{};
    state.verticalForce = load;
    state.compression = compression;
    state.tyreSlip = Vector2(across, slipAlong);
    state.combinedSlip = state.tyreSlip.Magnitude();
    state.sliding = tyre.sliding;
    state.velocity = velocity;
    state.forward = forward;
    state.angularVelocity = spin.omega;
    state.steerAngle = spin.steer;
}

std::vector<float> WheelSet::StaticLoads() const {
    std::vector<float> loads(wheelList.size(), 0.0f);
    const Physics::Rigidbody* body = rigidbody.Get();
    if (body == nullptr || wheelList.empty()) return loads;
    const Transform& t = *body->transform();
    const Vector3 com = body->centerOfMass();
    const float weight = body->mass() * Physics::gravity().Magnitude();
    // Deflection d = a + b x + c z over the wheel positions (x sideways, z along the body, about
    // the centre of mass); load = k d. Balance of force and of both moments gives three equations.
    double m[3][3] = {};
    std::vector<Vector3> at(wheelList.size());
    std::vector<double> k(wheelList.size(), 0.0);
    for (std::size_t i = 0; i < wheelList.size(); ++i) {
        const VehicleWheel* w = wheelList[i].Get();
        if (w == nullptr) continue;
        at[i] = t.InverseTransformPoint(w->transform()->TransformPoint(w->centerOffset())) - com;
        k[i] = w->springRate();
        const double row[3] = {1.0, at[i].x, at[i].z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] += k[i] * row[r] * row[c];
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double a = 0.0, b = 0.0, c = 0.0;
    if (std::fabs(det) > 1e-9 * std::max(1.0, m[0][0] * m[0][0] * m[0][0])) {
        // Cramer's rule with the right-hand side (weight, 0, 0).
        a = weight * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
        b = -weight * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) / det;
        c = weight * (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    } else if (m[0][0] > 0.0) {
        a = weight / m[0][0];  // wheels in a line: an even deflection
    }
    for (std::size_t i = 0; i < wheelList.size(); ++i)
        loads[i] = float(std::max(0.0, k[i] * (a + b * at[i].x + c * at[i].z)));
    return loads;
}

}  // namespace VehiclePhysics
