#pragma once
#include <string>

namespace Orvex {

// One exported physic material. Combine modes: 0 average, 1 multiply, 2 minimum, 3 maximum.
struct ModPhysicMaterial {
    std::string id;
    std::string name;
    bool main = false;  // the name has no " (Instance)": a shared material, not a per-collider copy
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float bounciness = 0.0f;
    int frictionCombine = 0;
    int bounceCombine = 0;
};

}  // namespace Orvex
