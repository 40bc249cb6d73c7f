#include "engine/physics/ConfigurableJoint.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Limits.h"
#include "engine/scene/Reflection.h"

namespace Physics {
namespace {

// Bullet free axes have a lower limit above the upper one.
void Limit(btGeneric6DofSpring2Constraint& c, int axis, ConfigurableJointMotion motion, float low, float high,
           const SoftJointLimit& limit, const SoftJointLimitSpring& spring) {
    switch (motion) {
        case ConfigurableJointMotion::Locked:
            c.setLimit(axis, 0, 0);
            return;
        case ConfigurableJointMotion::Free:
            c.setLimit(axis, 1, -1);
            return;
        case ConfigurableJointMotion::Limited:
            break;
    }
    c.setLimit(axis, std::min(low, high), std::max(low, high));
    c.setBounce(axis, std::clamp(limit.bounciness, 0.0f, 1.0f));
    if (spring.spring > 0.0f) {
        // A soft limit: the stop pushes back like the spring and damper.
        const float dt = 0.02f;
        const float denominator = dt * spring.spring + spring.damper;
        c.setParam(BT_CONSTRAINT_STOP_ERP, dt * spring.spring / denominator, axis);
        c.setParam(BT_CONSTRAINT_STOP_CFM, 1.0f / denominator, axis);
    }
}

void Drive(btGeneric6DofSpring2Constraint& c, int axis, const JointDrive& drive, float target,
           float velocity) {
    if (drive.positionSpring > 0.0f || drive.positionDamper > 0.0f) {
        c.enableSpring(axis, true);
        c.setStiffness(axis, drive.positionSpring);
        c.setDamping(axis, drive.positionDamper);
        c.setEquilibriumPoint(axis, target);
    }
    if (velocity != 0.0f && drive.positionDamper > 0.0f) {
        c.enableMotor(axis, true);
        c.setTargetVelocity(axis, velocity);
        c.setMaxMotorForce(axis, std::min(drive.maximumForce, 1e9f));
    }
}

}  // namespace

bool ConfigurableJoint::SetSecondaryAxis(Vector3 value) {
    if (!Limits::Finite(value, Limits::MaxLength, "ConfigurableJoint.secondaryAxis")) return false;
    secondary = value;
    ConfigurationChanged();
    return true;
}

void ConfigurableJoint::Configure(btGeneric6DofSpring2Constraint& c) const {
    const float linear = std::max(0.0f, linearLimit.limit);
    Limit(c, 0, xMotion, -linear, linear, linearLimit, linearLimitSpring);
    Limit(c, 1, yMotion, -linear, linear, linearLimit, linearLimitSpring);
    Limit(c, 2, zMotion, -linear, linear, linearLimit, linearLimitSpring);
    const float d = Mathf::Deg2Rad;
    Limit(c, 3, angularXMotion, lowAngularXLimit.limit * d, highAngularXLimit.limit * d, lowAngularXLimit,
          angularXLimitSpring);
    // Bullet keeps the middle angle of its XYZ order within +-90 degrees.
    const float y = std::min(std::fabs(angularYLimit.limit), 89.0f) * d;
    Limit(c, 4, angularYMotion, -y, y, angularYLimit, angularYZLimitSpring);
    const float z = std::fabs(angularZLimit.limit) * d;
    Limit(c, 5, angularZMotion, -z, z, angularZLimit, angularYZLimitSpring);
    Drive(c, 0, xDrive, targetPosition.x, targetVelocity.x);
    Drive(c, 1, yDrive, targetPosition.y, targetVelocity.y);
    Drive(c, 2, zDrive, targetPosition.z, targetVelocity.z);
    const Vector3 euler = targetRotation.EulerAngles();
    auto signedAngle = [](float degrees) {
        return (degrees > 180.0f ? degrees - 360.0f : degrees) * Mathf::Deg2Rad;
    };
    Drive(c, 3, angularXDrive, signedAngle(euler.x), targetAngularVelocity.x);
    Drive(c, 4, angularYZDrive, signedAngle(euler.y), targetAngularVelocity.y);
    Drive(c, 5, angularYZDrive, signedAngle(euler.z), targetAngularVelocity.z);
}

void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Base<Joint>()
        .Property("secondaryAxis", &ConfigurableJoint::secondaryAxis, &ConfigurableJoint::SetSecondaryAxis,
                  outside)
        .Field("xMotion", &ConfigurableJoint::xMotion, outside)
        .Field("yMotion", &ConfigurableJoint::yMotion, outside)
        .Field("zMotion", &ConfigurableJoint::zMotion, outside)
        .Field("angularXMotion", &ConfigurableJoint::angularXMotion, outside)
        .Field("angularYMotion", &ConfigurableJoint::angularYMotion, outside)
        .Field("angularZMotion", &ConfigurableJoint::angularZMotion, outside)
        .Field("linearLimit", &ConfigurableJoint::linearLimit, outside)
        .Field("linearLimitSpring", &ConfigurableJoint::linearLimitSpring, outside)
        .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit, outside)
        .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit, outside)
        .Field("angularYLimit", &ConfigurableJoint::angularYLimit, outside)
        .Field("angularZLimit", &ConfigurableJoint::angularZLimit, outside)
        .Field("angularXLimitSpring", &ConfigurableJoint::angularXLimitSpring, outside)
        .Field("angularYZLimitSpring", &ConfigurableJoint::angularYZLimitSpring, outside)
        .Field("xDrive", &ConfigurableJoint::xDrive, outside)
        .Field("yDrive", &ConfigurableJoint::yDrive, outside)
        .Field("zDrive", &ConfigurableJoint::zDrive, outside)
        .Field("angularXDrive", &ConfigurableJoint::angularXDrive, outside)
        .Field("angularYZDrive", &ConfigurableJoint::angularYZDrive, outside)
        .Field("targetPosition", &ConfigurableJoint::targetPosition, outside)
        .Field("targetVelocity", &ConfigurableJoint::targetVelocity, outside)
        .Field("targetRotation", &ConfigurableJoint::targetRotation, outside)
        .Field("targetAngularVelocity", &ConfigurableJoint::targetAngularVelocity, outside)
        .Field("projectionMode", &ConfigurableJoint::projectionMode, outside)
        .Field("projectionDistance", &ConfigurableJoint::projectionDistance, outside)
        .Field("projectionAngle", &ConfigurableJoint::projectionAngle, outside)
        .Allow(Allow::Mods);
}

}  // namespace Physics
