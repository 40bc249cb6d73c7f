#pragma once

template <class T>
class TypeBuilder;

namespace Physics {

// One joint limit: the limit (metres or degrees), its bounciness and the distance at which it acts.
struct SoftJointLimit {
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;  // kept for data; Bullet starts limits at the limit itself

    static void Reflect(TypeBuilder<SoftJointLimit>& type);
};

}  // namespace Physics
