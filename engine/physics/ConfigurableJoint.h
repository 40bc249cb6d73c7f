#pragma once
#include "engine/physics/Joint.h"
#include "engine/physics/JointDrive.h"
#include "engine/physics/SoftJointLimit.h"
#include "engine/physics/SoftJointLimitSpring.h"

namespace Physics {

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };
enum class JointProjectionMode { None = 0, PositionAndRotation = 1 };

// A joint whose six axes (x, y, z along `axis`, `secondaryAxis` and their cross product; angular
// x about `axis`) are each locked, limited or free, with springs and dampers driving towards
// targetPosition / targetRotation. Projection is kept for data; Bullet's solver does not need it.
class ConfigurableJoint final : public Joint {
public:
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;  // metres, for every limited linear axis
    SoftJointLimitSpring linearLimitSpring;
    SoftJointLimit lowAngularXLimit;  // degrees
    SoftJointLimit highAngularXLimit;
    SoftJointLimit angularYLimit;  // +- degrees
    SoftJointLimit angularZLimit;
    SoftJointLimitSpring angularXLimitSpring;
    SoftJointLimitSpring angularYZLimitSpring;
    JointDrive xDrive, yDrive, zDrive;
    JointDrive angularXDrive, angularYZDrive;
    Vector3 targetPosition;
    Vector3 targetVelocity;
    Quaternion targetRotation;
    Vector3 targetAngularVelocity;  // rad/s
    JointProjectionMode projectionMode = JointProjectionMode::None;
    float projectionDistance = 0.1f;
    float projectionAngle = 180.0f;

    Vector3 secondaryAxis() const { return secondary; }
    bool SetSecondaryAxis(Vector3 value);
    // Apply changes of the public fields above to a joint already built.
    void Refresh() { ConfigurationChanged(); }

    static void Reflect(TypeBuilder<ConfigurableJoint>& type);

private:
    Vector3 SecondaryAxis() const override { return secondary; }
    void Configure(btGeneric6DofSpring2Constraint& constraint) const override;

    Vector3 secondary = Vector3::up;
};

}  // namespace Physics
