#pragma once
#include "engine/physics/Joint.h"
#include "engine/physics/JointLimits.h"
#include "engine/physics/JointMotor.h"
#include "engine/physics/JointSpring.h"

namespace Physics {

// Turns about `axis` through the anchor, optionally limited, sprung towards an angle or driven.
// Changes of the public fields reach a built joint through Refresh().
class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;  // degrees
    bool useSpring = false;
    JointSpring spring;  // targetPosition in degrees
    bool useMotor = false;
    JointMotor motor;

    // The hinge angle in degrees (0 when not built).
    float angle() const;
    void Refresh() { ConfigurationChanged(); }

    static void Reflect(TypeBuilder<HingeJoint>& type);

private:
    void Configure(btGeneric6DofSpring2Constraint& constraint) const override;
};

}  // namespace Physics
