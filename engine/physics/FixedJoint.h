#pragma once
#include "engine/physics/Joint.h"

namespace Physics {

// Holds the two bodies in their relative pose.
class FixedJoint final : public Joint {
public:
    static void Reflect(TypeBuilder<FixedJoint>& type);

private:
    void Configure(btGeneric6DofSpring2Constraint& constraint) const override;
};

}  // namespace Physics
