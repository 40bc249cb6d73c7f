#pragma once

template <class T>
class TypeBuilder;

namespace Physics {

// The angle limits of a hinge, in degrees.
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f;

    static void Reflect(TypeBuilder<JointLimits>& type);
};

}  // namespace Physics
