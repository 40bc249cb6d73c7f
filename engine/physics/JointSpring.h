#pragma once

template <class T>
class TypeBuilder;

namespace Physics {

// A spring towards a target: force spring x offset plus damper x speed.
struct JointSpring {
    float spring = 0.0f;          // N/m (or N m/rad)
    float damper = 0.0f;          // N s/m
    float targetPosition = 0.0f;  // wheels: rest point along the travel, 0 extended .. 1 compressed

    static void Reflect(TypeBuilder<JointSpring>& type);
};

}  // namespace Physics
