#pragma once

template <class T>
class TypeBuilder;

namespace Physics {

// Tyre grip against slip: rises to the extremum, then falls to the asymptote; times stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // The grip (force per newton of load) at a slip of either sign.
    float Evaluate(float slip) const;

    static void Reflect(TypeBuilder<WheelFrictionCurve>& type);
};

}  // namespace Physics
