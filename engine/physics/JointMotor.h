#pragma once

template <class T>
class TypeBuilder;

namespace Physics {

// A hinge motor: the speed it drives towards (degrees/s) with at most force (N m).
struct JointMotor {
    float targetVelocity = 0.0f;
    float force = 0.0f;
    bool freeSpin = false;

    static void Reflect(TypeBuilder<JointMotor>& type);
};

}  // namespace Physics
