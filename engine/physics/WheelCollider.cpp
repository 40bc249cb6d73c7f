/*
 * Simulates a vehicle wheel with a downward ray instead of a collision shape. In each Step the ray
 * finds the ground, the suspension turns its compression into a load on the attached Rigidbody,
 * and the tyre part turns that load into capped sideways and forward forces and a new spin.
 * AfterStep then advances the visible angle with the step length that Step stored. The wheel is
 * tracked by the World while enabled, and it shares the body's mass evenly with the other wheels
 * counted for the step.
 */
#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Limits.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/World.h"
#include "engine/physics/WorldObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Physics {
namespace {

// The nearest solid collider below the wheel that is not part of its own body.
struct GroundRay : btCollisionWorld::RayResultCallback {
    Ref<Rigidbody> self;
    std::uint32_t excluded;
    btVector3 from, to;
    bool found = false;
    Ref<Collider> collider;
    btVector3 point, normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectInfo* info = InfoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // The test for a body comes before the comparison because a wheel without a Rigidbody has
        // an empty self, which would otherwise match the empty ref of static ground. The last term
        // tests the layer's bit: mask 5 excludes layers 0 and 2.
        return info != nullptr && !info->trigger && !(info->body && info->body == self) &&
               ((excluded >> info->layer) & 1u) == 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound Bullet reports the child index in m_triangleIndex and marks that with a
        // shape part of -1. Other hits, such as a mesh triangle or a body using its shape
        // directly, belong to child 0.
        const int child = result.m_localShapeInfo != nullptr && result.m_localShapeInfo->m_shapePart == -1
                              ? result.m_localShapeInfo->m_triangleIndex
                              : 0;
        const Ref<Collider> hit = World::LeafCollider(result.m_collisionObject, child);
        // Returning the unchanged fraction lets the ray go on past this hit, so a trigger among a
        // compound's children does not hide the ground behind it.
        if (!hit || hit->isTrigger()) return m_closestHitFraction;
        found = true;
        collider = hit;
        // Shortening the ray to this hit makes Bullet pass over farther ones, so the last hit
        // accepted is the nearest.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        point = from.lerp(to, result.m_hitFraction);
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};

// Mass that a force along `direction` at `arm` from the centre of mass moves, as alone.
float EffectiveMass(const btRigidBody& body, const btVector3& arm, const btVector3& direction) {
    const btVector3 turn = arm.cross(direction);
    // The second term is how easily the force turns the body. With an inverse mass of 0.1 and a
    // turning term of 0.4 the result is 1 / 0.5 = 2, far below the real 10 kg. A body that cannot
    // move gives 0.
    const float inverse = body.getInvMass() + (body.getInvInertiaTensorWorld() * turn).dot(turn);
    return inverse > 0.0f ? 1.0f / inverse : 0.0f;
}

// The grip cap (force per newton of load): full extremum grip until the slip passes it.
float GripCap(const WheelFrictionCurve& curve, float slip) {
    // Zero slip also gets full grip, which lets a standing vehicle hold on a slope.
    return std::fabs(slip) <= curve.extremumSlip ? curve.extremumValue * curve.stiffness
                                                 : curve.Evaluate(slip);
}

}  // namespace

std::unique_ptr<btCollisionShape> WheelCollider::MakeShape(Vector3) const {
    // RebuildShape passes over colliders without a shape, so a wheel adds nothing to the body's
    // volume, centre of mass or inertia.
    return nullptr;  // a wheel casts rays instead
}

void WheelCollider::OnEnable() {
    Collider::OnEnable();
    World::Get().Track(*this);
}

void WheelCollider::OnDisable() {
    World::Get().Untrack(*this);
    // A disabled wheel gets no more steps, so without this GetGroundHit would keep returning the
    // last contact.
    grounded = false;
    Collider::OnDisable();
}

float WheelCollider::ShareOfMass(const Rigidbody& body) const {
    // A 1200 kg body on 4 wheels gives 300 kg each. The lower bound of 1 avoids a division by zero
    // when no wheels have been counted.
    return body.mass() / float(std::max(1, body.wheelsThisStep));
}

void WheelCollider::CastSuspension(Vector3 top, Vector3 down, float length) {
    GroundRay ray;
    ray.self = attachedRigidbody();
    std::uint32_t excluded = std::uint32_t(std::int32_t(excludeLayers()));
    if (const Rigidbody* body = ray.self.Get())
        excluded |= std::uint32_t(std::int32_t(body->excludeLayers()));
    ray.excluded = excluded;
    ray.from = ToBullet(top);
    ray.to = ToBullet(top + down * length);
    World::Get().Dynamics().rayTest(ray.from, ray.to, ray);
    grounded = ray.found;
    if (!grounded) {
        // With no ground the wheel hangs at full travel, and the hit is cleared so that no
        // collider from an earlier step lingers in it.
        extension = travel;
        hitValue = {};
        return;
    }
    const float distance = (ray.point - ray.from).length();
    // The ray starts at the top of the travel and ends one radius below its bottom. With radius
    // 0.4 and travel 0.3, a hit at 0.6 leaves an extension of 0.2; ground closer than the radius
    // clamps to 0, fully compressed.
    extension = std::clamp(distance - radiusValue, 0.0f, travel);
    hitValue.point = FromBullet(ray.point);
    hitValue.normal = FromBullet(ray.normal).Normalized();
    hitValue.collider = ray.collider;
}

void WheelCollider::Step(float dt) {
    stepSeconds = dt;
    const Transform& t = *Owner()->TransformPtr();
    const Vector3 up = t.up();
    const Vector3 top = t.TransformPoint(centerValue);
    const float previousCompression = compression;
    CastSuspension(top, -up, travel + radiusValue);
    compression = travel - extension;
    Rigidbody* body = attachedRigidbody().Get();
    // Inertia of a solid disc: 20 kg at 0.4 m gives 1.6. The floor keeps the divisions by it
    // finite for tiny wheels.
    const float inertia = std::max(1e-3f, 0.5f * massValue * radiusValue * radiusValue);
    // The ray was cast already, so the contact and wheel pose stay current on a kinematic body;
    // only the forces are left out.
    if (body == nullptr || !body->InWorld() || body->isKinematic()) {
        sprung = 0.0f;
        return;
    }
    sprung = ShareOfMass(*body);
    if (!grounded) {
        // In the air the wheel spins up under the motor and slows under brake and damping.
        spin += motor / inertia * dt;
        const float slowing = (brake + damping) / inertia * dt;
        // Slowing stops at zero and cannot reverse the wheel: with a slowing of 2, a spin of 5
        // becomes 3, -5 becomes -3, and 1 becomes 0.
        spin = std::fabs(spin) <= slowing ? 0.0f : spin - std::copysign(slowing, spin);
        hitValue.force = 0.0f;
        return;
    }
    // The spring carries the wheel's share of the weight at its target point, so a body at rest
    // settles there; the damper works against the travel's speed.
    const float weight = sprung * std::max(0.0f, -Vector3::Dot(World::Get().gravity, up));
    // The target is a share of the travel, counted as compression: 0.5 of 0.3 m is 0.15 m, where
    // the spring term vanishes and the load at rest equals the weight.
    const float target = std::clamp(springValue.targetPosition, 0.0f, 1.0f) * travel;
    // The travel's speed now (not from the last two steps, which lags and pumps the spring).
    Vector3 relative = body->GetPointVelocity(top);
    // Motion is measured against the ground's own, so a vehicle riding a moving platform is not
    // damped for moving along with it.
    if (const Rigidbody* ground = hitValue.collider ? hitValue.collider->attachedRigidbody().Get() : nullptr)
        relative = relative - ground->GetPointVelocity(hitValue.point);
    // Positive while the suspension is being compressed, so the damper adds load on the way in and
    // takes it away on the way out.
    const float speed = -Vector3::Dot(relative, up);
    (void)previousCompression;
    // Cut off at zero because the ground can push a wheel but not pull it. A weight of 3000,
    // spring 20000 with 0.05 m beyond the target, and damper 1000 at 0.5 m/s give 3000 + 1000 +
    // 500 = 4500.
    const float load =
        std::max(0.0f, weight + springValue.spring * (compression - target) + springValue.damper * speed);
    const Vector3 base = top - up * (extension + radiusValue) + up * forcePoint;
    body->AddForceAtPosition(up * load, base);
    // Has to be set before ApplyTyre, which multiplies it into both grip caps.
    hitValue.force = load;
    ApplyTyre(*body, dt);
}

void WheelCollider::ApplyTyre(Rigidbody& body, float dt) {
    const Transform& t = *Owner()->TransformPtr();
    const Vector3 normal = hitValue.normal;
    const Vector3 heading = Quaternion::AngleAxis(steer, t.up()) * t.forward();
    Vector3 forwardDir = Vector3::ProjectOnPlane(heading, normal).Normalized();
    // A heading almost parallel to the ground normal projects to nothing and cannot be normalised,
    // so the unprojected heading stands in.
    if (forwardDir.SqrMagnitude() < 0.5f) forwardDir = heading;
    const Vector3 sideDir = Vector3::Cross(normal, forwardDir).Normalized();
    hitValue.forwardDir = forwardDir;
    hitValue.sidewaysDir = sideDir;

    Vector3 velocity = body.GetPointVelocity(hitValue.point);
    Rigidbody* ground = hitValue.collider ? hitValue.collider->attachedRigidbody().Get() : nullptr;
    if (ground != nullptr) velocity = velocity - ground->GetPointVelocity(hitValue.point);
    const float along = Vector3::Dot(velocity, forwardDir);
    const float across = Vector3::Dot(velocity, sideDir);
    const Vector3 gravity = World::Get().gravity;
    // Slip is relative to the forward speed, but the divisor never falls below 1, so slip stays
    // finite at a standstill: 2 m/s sideways at 20 m/s is 0.1, and 0.2 m/s when stationary is 0.2.
    const float reference = std::max(std::fabs(along), 1.0f);

    // What would stop the contact sliding within this step: the velocity part under-relaxed by
    // the number of wheels sharing the body (each computes as if alone), the weight part exact.
    const btRigidBody& bullet = *body.Body();
    const btVector3 arm = ToBullet(hitValue.point) - bullet.getWorldTransform().getOrigin();
    const float share = sprung / std::max(1e-6f, body.mass());
    const float sideMass = EffectiveMass(bullet, arm, ToBullet(sideDir)) * share;
    const float forwardMass = EffectiveMass(bullet, arm, ToBullet(forwardDir)) * share;

    hitValue.sidewaysSlip = across / reference;
    const float sideCap = hitValue.force * GripCap(sideways, hitValue.sidewaysSlip);
    // The force that would end the sideways motion within this step, plus what cancels gravity's
    // pull along that direction. A mass of 100 sliding at 0.1 m/s with a step of 0.02 s needs
    // -500, which the grip cap may then reduce.
    const float sideNeed = -sideMass * across / dt - sprung * Vector3::Dot(gravity, sideDir);
    const float side = std::clamp(sideNeed, -sideCap, sideCap);

    const float drive = motor / radiusValue;
    float longitudinal = drive;
    if (brake > 0.0f) {
        const float stop = -forwardMass * along / dt - sprung * Vector3::Dot(gravity, forwardDir);
        const float brakeMax = brake / radiusValue;
        // The brake supplies only the difference between the drive and the stopping force, up to
        // its own limit, so it does not push the vehicle backwards. With no drive, a stop of -800
        // and a limit of 500, the result is -500.
        longitudinal = drive + std::clamp(stop - drive, -brakeMax, brakeMax);
    }
    const float inertia = std::max(1e-3f, 0.5f * massValue * radiusValue * radiusValue);
    const float rolling = along / radiusValue;
    // Only a driven, unbraked wheel can exceed its grip by spinning, so other cases use zero slip
    // and get the full cap. The spin here is still the one from the previous step.
    const float provisionalSlip =
        (drive != 0.0f && brake == 0.0f) ? (spin * radiusValue - along) / reference : 0.0f;
    const float forwardCap = hitValue.force * GripCap(forward, provisionalSlip);
    const float applied = std::clamp(longitudinal, -forwardCap, forwardCap);
    // Torque the road cannot take spins the wheel up (wheelspin); otherwise it rolls.
    const float excess = (drive - applied) * radiusValue;
    // For an unbraked wheel the surplus torque adds to the rolling speed: drive 1000 against a cap
    // of 800 at radius 0.4 leaves 80, which with inertia 1.6 and a step of 0.02 s adds 1 rad/s.
    spin = (brake > 0.0f && std::fabs(longitudinal - drive) < brake / radiusValue)
               ? rolling
               : rolling + excess / inertia * dt;
    // Computed again from the updated spin, so the reported slip can differ from the provisional
    // one that chose the grip.
    hitValue.forwardSlip = (spin * radiusValue - along) / reference;

    const Vector3 force = forwardDir * applied + sideDir * side;
    const Vector3 base = hitValue.point + t.up() * forcePoint;
    body.AddForceAtPosition(force, base);
    // The ground body takes the opposite force, so a wheel pushes a loose plank backwards as it
    // drives over it.
    if (ground != nullptr && !ground->isKinematic()) ground->AddForceAtPosition(-force, base);
}

void WheelCollider::AfterStep() {
    // Spin is in radians per second and the angle in degrees. The remainder keeps the angle small
    // and its sign intact: 350 plus 20 becomes 10.
    spinAngle = std::fmod(spinAngle + spin * Mathf::Rad2Deg * stepSeconds, 360.0f);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded) return false;
    hit = hitValue;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = *transform();
    const Vector3 up = t.up();
    position = t.TransformPoint(centerValue) - up * extension;
    // The rightmost turn applies first: the wheel rolls about its axle, then steering turns the
    // axle with it.
    rotation = t.rotation() * Quaternion::Euler(0.0f, steer, 0.0f) * Quaternion::Euler(spinAngle, 0.0f, 0.0f);
}

bool WheelCollider::SetCenter(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxLength, "WheelCollider.center")) return false;
    centerValue = value;
    return true;
}
bool WheelCollider::SetRadius(float value) {
    // Zero is refused here because ApplyTyre divides motor and brake torque by the radius.
    if (!Limits::Positive(value, Limits::MaxLength, "WheelCollider.radius")) return false;
    radiusValue = value;
    return true;
}
bool WheelCollider::SetMass(float value) {
    if (!Limits::Positive(value, Limits::MaxMass, "WheelCollider.mass")) return false;
    massValue = value;
    return true;
}
bool WheelCollider::SetSuspensionDistance(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "WheelCollider.suspensionDistance")) return false;
    travel = value;
    return true;
}
bool WheelCollider::SetForceAppPointDistance(float value) {
    if (!Limits::InRange(value, -Limits::MaxLength, Limits::MaxLength, "WheelCollider.forceAppPointDistance"))
        return false;
    forcePoint = value;
    return true;
}
bool WheelCollider::SetSuspensionSpring(JointSpring value) {
    if (!Limits::InRange(value.spring, 0.0f, Limits::MaxCoefficient,
                         "WheelCollider.suspensionSpring.spring") ||
        !Limits::InRange(value.damper, 0.0f, Limits::MaxCoefficient,
                         "WheelCollider.suspensionSpring.damper") ||
        !Limits::InRange(value.targetPosition, 0.0f, 1.0f, "WheelCollider.suspensionSpring.targetPosition"))
        return false;
    // Stored only after all three parts pass, so a refused spring leaves the previous one whole.
    springValue = value;
    return true;
}
namespace {
bool ValidCurve(const WheelFrictionCurve& c, const char* member) {
    const std::string m(member);
    // Checks stop at the first bad value, and the member prefix lets the message name the exact
    // field of the curve.
    return Limits::InRange(c.extremumSlip, 0.0f, Limits::MaxCoefficient, m + ".extremumSlip") &&
           Limits::InRange(c.extremumValue, 0.0f, Limits::MaxCoefficient, m + ".extremumValue") &&
           Limits::InRange(c.asymptoteSlip, 0.0f, Limits::MaxCoefficient, m + ".asymptoteSlip") &&
           Limits::InRange(c.asymptoteValue, 0.0f, Limits::MaxCoefficient, m + ".asymptoteValue") &&
           Limits::InRange(c.stiffness, 0.0f, Limits::MaxCoefficient, m + ".stiffness");
}
}  // namespace
bool WheelCollider::SetForwardFriction(WheelFrictionCurve value) {
    if (!ValidCurve(value, "WheelCollider.forwardFriction")) return false;
    forward = value;
    return true;
}
bool WheelCollider::SetSidewaysFriction(WheelFrictionCurve value) {
    if (!ValidCurve(value, "WheelCollider.sidewaysFriction")) return false;
    sideways = value;
    return true;
}
bool WheelCollider::SetWheelDampingRate(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxCoefficient, "WheelCollider.wheelDampingRate")) return false;
    damping = value;
    return true;
}
bool WheelCollider::SetMotorTorque(float value) {
    if (!Limits::InRange(value, -Limits::MaxCoefficient, Limits::MaxCoefficient, "WheelCollider.motorTorque"))
        return false;
    motor = value;
    // Sleeping bodies would not respond to the drive, so a non-zero torque wakes them; setting
    // zero lets a parked vehicle sleep on.
    if (Rigidbody* body = attachedRigidbody().Get(); body != nullptr && value != 0.0f) body->WakeUp();
    return true;
}
bool WheelCollider::SetBrakeTorque(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxCoefficient, "WheelCollider.brakeTorque")) return false;
    brake = value;
    return true;
}
bool WheelCollider::SetSteerAngle(float value) {
    if (!Limits::InRange(value, -360.0f, 360.0f, "WheelCollider.steerAngle")) return false;
    steer = value;
    return true;
}

void WheelCollider::Reflect(TypeBuilder<WheelCollider>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    // The last three entries are read-only because they are results of the simulation and not
    // settings.
    type.Base<Collider>()
        .Property("center", &WheelCollider::center, &WheelCollider::SetCenter, outside)
        .Property("radius", &WheelCollider::radius, &WheelCollider::SetRadius, outside)
        .Property("mass", &WheelCollider::mass, &WheelCollider::SetMass, outside)
        .Property("suspensionDistance", &WheelCollider::suspensionDistance,
                  &WheelCollider::SetSuspensionDistance, outside)
        .Property("forceAppPointDistance", &WheelCollider::forceAppPointDistance,
                  &WheelCollider::SetForceAppPointDistance, outside)
        .Property("suspensionSpring", &WheelCollider::suspensionSpring, &WheelCollider::SetSuspensionSpring,
                  outside)
        .Property("forwardFriction", &WheelCollider::forwardFriction, &WheelCollider::SetForwardFriction,
                  outside)
        .Property("sidewaysFriction", &WheelCollider::sidewaysFriction, &WheelCollider::SetSidewaysFriction,
                  outside)
        .Property("wheelDampingRate", &WheelCollider::wheelDampingRate, &WheelCollider::SetWheelDampingRate,
                  outside)
        .Property("motorTorque", &WheelCollider::motorTorque, &WheelCollider::SetMotorTorque, outside)
        .Property("brakeTorque", &WheelCollider::brakeTorque, &WheelCollider::SetBrakeTorque, outside)
        .Property("steerAngle", &WheelCollider::steerAngle, &WheelCollider::SetSteerAngle, outside)
        .ReadOnlyProperty("rpm", &WheelCollider::rpm)
        .ReadOnlyProperty("isGrounded", &WheelCollider::isGrounded)
        .ReadOnlyProperty("sprungMass", &WheelCollider::sprungMass)
        .Allow(Allow::Mods);
}

}  // namespace Physics
