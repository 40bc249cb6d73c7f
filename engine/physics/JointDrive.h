#pragma once

template <class T>
class TypeBuilder;

namespace Physics {

// A drive of one joint axis: a spring and damper towards the target, capped in force.
struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 3.402823e38f;

    static void Reflect(TypeBuilder<JointDrive>& type);
};

}  // namespace Physics
