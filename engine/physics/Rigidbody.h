#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ListenerCache.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/LayerMask.h"

class btCompoundShape;
class btCollisionShape;
class btRigidBody;
template <class T>
class TypeBuilder;

namespace Physics {

class Collider;
class Joint;
class WorldObject;

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };
enum class CollisionDetectionMode {
    Discrete = 0,
    Continuous = 1,
    ContinuousDynamic = 2,
    ContinuousSpeculative = 3
};
// Freezes per world axis, as bits.
enum class RigidbodyConstraints : std::int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezePosition = 14,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::int32_t(a) | std::int32_t(b));
}

// A body simulated by the physics world, built from the colliders on its object and on child
// objects without a body of their own (one Bullet compound shape whose child offsets follow the
// colliders and the centre of mass).
//
// - Dynamic bodies write their pose to the transform after each step. A pose written to the
//   transform moves the body at the next step (or at Physics::SyncTransforms), keeping its
//   velocity.
// - Kinematic bodies follow their transform (or MovePosition/MoveRotation) each step; the pose
//   change becomes their velocity, so they push what they touch and drag what is jointed to them.
// - Forces added between steps act in the next step; Impulse and VelocityChange act at once.
// - Values that are negative, NaN or absurd are refused with a logged error and change nothing.
// - Interpolation is kept for data but not applied: the engine draws the fixed-step pose.
class Rigidbody : public Behaviour {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return massValue; }
    bool SetMass(float kilograms);
    float drag() const { return linearDrag; }
    bool SetDrag(float value);
    float angularDrag() const { return angularDragValue; }
    bool SetAngularDrag(float value);
    bool useGravity() const { return gravityOn; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return kinematic; }
    void SetIsKinematic(bool value);

    // Velocity of the centre of mass (m/s) and angular velocity (rad/s), world space.
    Vector3 velocity() const;
    bool SetVelocity(Vector3 value);
    Vector3 angularVelocity() const;
    bool SetAngularVelocity(Vector3 value);

    // Centre of mass in the object's local space; setting it turns automaticCenterOfMass off.
    // Cheap enough to set every frame (only the compound's child offsets move).
    Vector3 centerOfMass() const { return comLocal; }
    bool SetCenterOfMass(Vector3 local);
    bool automaticCenterOfMass() const { return autoCom; }
    void SetAutomaticCenterOfMass(bool value);
    Vector3 worldCenterOfMass() const;
    // Diagonal inertia (kg m^2) in the frame `inertiaTensorRotation`; setting either turns
    // automaticInertiaTensor off. An automatic one read before the body's shape is built (or
    // after its colliders changed) is measured first, never the placeholder.
    Vector3 inertiaTensor() const;
    bool SetInertiaTensor(Vector3 value);
    Quaternion inertiaTensorRotation() const { return inertiaRotation; }
    bool SetInertiaTensorRotation(Quaternion value);
    bool automaticInertiaTensor() const { return autoInertia; }
    void SetAutomaticInertiaTensor(bool value);
    void ResetCenterOfMass() { SetAutomaticCenterOfMass(true); }
    void ResetInertiaTensor() { SetAutomaticInertiaTensor(true); }

    RigidbodyInterpolation interpolation() const { return interpolationMode; }
    void SetInterpolation(RigidbodyInterpolation value);
    CollisionDetectionMode collisionDetectionMode() const { return detection; }
    void SetCollisionDetectionMode(CollisionDetectionMode value);
    RigidbodyConstraints constraints() const { return freeze; }
    void SetConstraints(RigidbodyConstraints value);
    // Layers always touched / never touched, whatever the layer collision matrix says.
    LayerMask includeLayers() const { return include; }
    void SetIncludeLayers(LayerMask value);
    LayerMask excludeLayers() const { return exclude; }
    void SetExcludeLayers(LayerMask value);

    // The body's pose (the transform's until the next step writes it).
    Vector3 position() const;
    Quaternion rotation() const;
    // Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    // The same with the velocities the body had before the last step (impacts read from it).
    Vector3 GetPointVelocityBeforeStep(Vector3 worldPoint) const;

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Force and torque (world space unless relative). Force in N, Acceleration in m/s^2,
    // Impulse in N s, VelocityChange in m/s; for torques N m, rad/s^2, N m s and rad/s.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPosition, ForceMode mode = ForceMode::Force);
    // Moves the body at the next step: a kinematic body sweeps there (pushing what is in its way),
    // a dynamic one is placed there.
    void MovePosition(Vector3 worldPosition);
    void MoveRotation(Quaternion worldRotation);

    static void Reflect(TypeBuilder<Rigidbody>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class World;
    friend class Collider;
    friend class Joint;
    friend class WheelCollider;

    bool InWorld() const;
    bool IsAwakeInWorld() const;
    btRigidBody* Body() const;
    // The collider of compound child `index` (empty for the placeholder of a body without colliders).
    Ref<Collider> ChildCollider(int index) const;
    void Attach(Collider& collider);
    void Detach(Collider& collider);
    void MarkShapeDirty() { shapeDirty = true; }
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    // Identifies the current Bullet body and frame; joints rebuild when it changes.
    std::uint64_t FrameVersion() const { return frameVersion; }

    // The step, in order: before (shapes, poses, damping), after (pose to the transform).
    void PrepareStep(float dt, bool resuming);
    void SyncPose(bool stepping, float dt, bool resuming = false);
    // The transform was moved since the body was last placed or wrote it: until the next step the
    // Bullet body still stands at the old pose.
    bool MovedSinceSync() const;
    void AfterStep();
    void RebuildShape();
    // A collider of the body changed scale, or one on a child object moved within the body.
    bool PartsMoved() const;
    void MoveComFrame();
    void ApplyMassProperties();
    void ApplyKind();
    void ApplyFilterInfo();
    void ApplyDamping(float dt);
    void ApplyFactors();
    void ApplyDetection();
    void PlaceBody(Vector3 objectPosition, Quaternion objectRotation, bool teleport);
    // The object's pose from the Bullet body.
    void ObjectPose(Vector3& position, Quaternion& rotation) const;
    void ReAdd();
    void ReleaseColliders();

    float massValue = 1.0f;
    float linearDrag = 0.0f;
    float angularDragValue = 0.05f;
    bool gravityOn = true;
    bool kinematic = false;
    Vector3 pendingVelocity;         // while outside the world
    Vector3 pendingAngularVelocity;  // while outside the world
    Vector3 comLocal;
    bool autoCom = true;
    Vector3 inertia = {1.0f, 1.0f, 1.0f};
    Quaternion inertiaRotation;
    bool autoInertia = true;
    RigidbodyInterpolation interpolationMode = RigidbodyInterpolation::None;
    CollisionDetectionMode detection = CollisionDetectionMode::Discrete;
    RigidbodyConstraints freeze = RigidbodyConstraints::None;
    LayerMask include;
    LayerMask exclude;

    std::unique_ptr<WorldObject> object;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;  // the only child of a body without colliders
    std::vector<Ref<Collider>> attached;            // colliders that join the compound
    std::vector<Ref<Collider>> childOrder;          // compound child index -> collider
    std::vector<Ref<Joint>> joints;                 // joints that hold this body
    bool shapeDirty = true;
    bool directShape = false;  // the only collider's leaf is the body's shape, without the compound
    bool comDirty = false;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    Vector3 syncedPosition;  // the object pose the body was last placed at or wrote
    Quaternion syncedRotation;
    Vector3 appliedCom;  // the centre-of-mass frame the Bullet body uses now
    Quaternion appliedComRotation;
    Vector3 velocityBeforeStep;
    Vector3 angularVelocityBeforeStep;
    float dampingStep = -1.0f;  // the step the damping was computed for
    std::uint64_t frameVersion = 0;
    int worldSlot = -1;
    int wheelsThisStep = 0;  // enabled wheel colliders on the body, counted each step
    ListenerCache listeners;
};

}  // namespace Physics
