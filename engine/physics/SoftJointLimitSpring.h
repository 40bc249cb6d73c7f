#pragma once

template <class T>
class TypeBuilder;

namespace Physics {

// Softness of a joint limit: 0 spring makes it hard.
struct SoftJointLimitSpring {
    float spring = 0.0f;
    float damper = 0.0f;

    static void Reflect(TypeBuilder<SoftJointLimitSpring>& type);
};

}  // namespace Physics
